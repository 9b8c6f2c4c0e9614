// The requests from outside to stop the board: SIGTERM (what a service
// manager sends), SIGINT, and SIGHUP (its terminal went away) unless the
// program was started with SIGHUP ignored (nohup). The handler only notes
// the request; the board acts on it where it waits, so no file is left
// half written.
#pragma once

namespace platform {

// Installs the handlers; a request kept pending over the restart (see
// HoldStopSignals) arrives now.
void WatchStopSignals();
bool StopRequested();
// Readable once a request has come (-1 before WatchStopSignals): a long
// wait watches it, so that a request arriving just before the wait began
// still ends it.
int StopDescriptor();
// Holds further requests back until the next WatchStopSignals, so that
// one coming just before the program executes itself again is not lost.
void HoldStopSignals();

}  // namespace platform

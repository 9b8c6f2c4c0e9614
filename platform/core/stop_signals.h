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
// Holds further requests back until the next WatchStopSignals, so that
// one coming just before the program executes itself again is not lost.
void HoldStopSignals();

}  // namespace platform

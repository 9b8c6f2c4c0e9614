// The board stopped from outside (platform/stop_signals.h): while it waits
// for a call it ends at once; during a session the caller gets the console's
// shutdown good-bye (F9) and the program ends where it would restart.
#pragma once

namespace bbs {

// Called where the board waits: acts on a stop request, if one came.
void StopCheck();
// Ends the program with status 0 when a stop was requested; the restarts
// call it just before the program would execute itself again.
void StopIfRequested();

}  // namespace bbs

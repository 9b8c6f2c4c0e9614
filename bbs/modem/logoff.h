// The orderly end of a call and the hang-up.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

// The call's ends, registered as the return points Goodbye, EndOfCall and
// ShutdownGoodbye (see bbs/menus/board_return_points.h).
// The good-bye texts, the hang-up and the user record, then EndOfCall.
Step SayGoodbye();
// The counters and the callers-list entry, then the restart.
Step FinishCall();
// The system going down (F9 at the console, or a stop from outside): the
// caller is told, then the good-bye.
Step SayShutdownGoodbye();
// The callers-list entry of a call without a logged-on caller.
void LogHangupCall();

}  // namespace bbs

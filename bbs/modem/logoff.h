// The orderly end of a call and the hang-up.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

// Goodbye (the good-bye texts, the hang-up and the user record, then
// EndOfCall) and EndOfCall (the counters and the callers-list entry, then
// the restart) are declared with the return points.
// The system going down (F9 at the console, or a stop from outside): the
// caller is told, then the good-bye.
Step ShutdownGoodbye();
// The callers-list entry of a call without a logged-on caller.
void LogHangupCall();

}  // namespace bbs

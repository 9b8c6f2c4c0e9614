// The orderly end of a call and the hang-up.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// The good-bye texts, the hang-up and the user record; then EndOfCall.
Step Goodbye();
// The system going down (F9 at the console, or a stop from outside): the
// caller is told, then the good-bye.
Step ShutdownGoodbye();
// Saves the counters and the callers-list entry, then restarts.
Step EndOfCall();
// The callers-list entry of a call without a logged-on caller.
void LogHangupCall();

}  // namespace bbs

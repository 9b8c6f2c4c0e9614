// The start of every run, the restart and the midnight reset.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// The start: InitGlobals, the modem, the files, " System Reset/Run", the
// waiting screen, then WaitForCall.
Step Start();
void InitGlobals();
// Closes every file, waits a second and executes the program again.
[[noreturn]] void Restart();
// The midnight reset when midnight passed during the call, else Restart.
[[noreturn]] void EndCallRestart();
// Inside the midnight window: with a remote caller remember it for the end
// of the call, otherwise reset now.
void MidnightCheck();
[[noreturn]] void MidnightReset();

}  // namespace bbs

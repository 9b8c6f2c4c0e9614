// The start of every run: the modem, the files and the repairs, then the
// wait for a call.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// InitGlobals, the modem, the files, " System Reset/Run", the waiting
// screen, then WaitForCall.
Step Start();

}  // namespace bbs

// Paging the sysop and the chat between sysop and caller.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step PageSysop();
// Also the F4 hot key's step, from anywhere in the program.
Step Chat();

}  // namespace bbs

// Paging the sysop and the chat between sysop and caller. Chat, also the
// F4 hot key's step, is declared with the return points.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

Step PageSysop();

}  // namespace bbs

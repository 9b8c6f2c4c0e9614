// Paging the sysop and the chat between sysop and caller. The chat is
// registered as the return point Chat, also the F4 hot key's step.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

Step PageSysop();
Step ChatWithCaller();  // Chat

}  // namespace bbs

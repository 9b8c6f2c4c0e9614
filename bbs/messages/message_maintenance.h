// The sysop's message upkeep: the purge of marked messages, the header
// editor and the marking of old messages.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step PurgeMessages();
Step EditHeader();
Step MarkOldMessages();

}  // namespace bbs

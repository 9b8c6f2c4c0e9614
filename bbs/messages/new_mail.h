// The main menu's N: the reader from the first message the caller has not
// had the chance to read (serial at or above his reference number).
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step ReadNewMessages();

}  // namespace bbs

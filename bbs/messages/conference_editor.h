// The sysop's conference editor: list, edit, add and delete conferences.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step EditConferences();

}  // namespace bbs

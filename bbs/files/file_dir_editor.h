// The sysop's editor of the file directory: show the lines, rewrite one
// (approving an upload by dropping its star), save on the way out.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step EditFileDir();

}  // namespace bbs

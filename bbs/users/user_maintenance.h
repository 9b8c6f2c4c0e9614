// The sysop's tools for the user file and the name index.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step EditUser();
Step AskSortUsers();
Step DeleteOldUsers();

}  // namespace bbs

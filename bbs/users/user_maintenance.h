// The sysop's tools for the user file and the name index.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step EditUser();
Step AskSortUsers();
Step DeleteOldUsers();

// A chat that leaves the user editor (F4) reads the operator's own record
// back, so that the call goes on as his and not as the edited user's.
void ReturnToOwnRecord();

}  // namespace bbs

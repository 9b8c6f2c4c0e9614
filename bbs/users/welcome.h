// The welcome after logon, the caller's statistics and the change of his
// own password and phone number.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step Welcome();
Step ShowUserStats();
Step AlterOwnRecord();
Step ChangeOwnPassword();
Step ChangeOwnPhone();

}  // namespace bbs

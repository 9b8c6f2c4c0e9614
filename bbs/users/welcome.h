// The welcome after logon, the caller's statistics and the change of his
// own password and phone number.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// Run as a sub-dialogue: its caller goes on with the bulletin department,
// which lies above the users' part.
Step Welcome();
Step ShowUserStats();
Step AlterOwnRecord();
Step ChangeOwnPassword();
Step ChangeOwnPhone();

}  // namespace bbs

// The logon dialogue: sign-on, colour choice, name and password.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step SignOn();
Step CheckLogonTries();
Step AskUserName();
Step AskPassword();
Step BadPassword();
Step SecurityViolation();

}  // namespace bbs

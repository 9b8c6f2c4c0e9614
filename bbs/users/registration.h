// Registration of a caller whose name is not in the index.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step ConfirmNewName();
Step ShowRegistrationRules();
Step AskRegister();
Step AskPhone();
Step AskNewPassword();
Step StartNewUser();
Step StoreNewUser();
Step ConfirmNewPassword();

}  // namespace bbs

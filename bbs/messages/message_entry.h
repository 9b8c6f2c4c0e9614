// Leaving a message: subject, addressee, conference, the line editor and
// the save.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

Step EnterMessage();
Step AskSubject();
Step AskAddressee();
Step CheckAddressee();
Step VerifyAddressee();
Step MessageEditor();

}  // namespace bbs

// The mail statistics (main menu M, and at logon on the way from the
// bulletin department): one pass over the message slots that counts the
// messages, sets MHIGH, and offers to read the mail addressed to the caller.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step MailStatistics();

}  // namespace bbs

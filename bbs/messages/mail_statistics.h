// The mail statistics (main menu M, and at logon on the way from the
// bulletin department): one pass over the message slots that counts the
// messages, sets MHIGH, and offers to read the mail addressed to the caller.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// 1: the next pass counts and sets MHIGH without any output, then returns
// to its caller (the purge recomputing MHIGH); the pass sets it back to 0.
inline int QUIETSTAT = 0;

Step MailStatistics();

}  // namespace bbs

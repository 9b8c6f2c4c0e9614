// The bulletin department: the list of bulletins a caller's level allows
// and the showing of one by its number.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

// The record read last (shared with bulletin maintenance).
inline std::string BTITLE, BFILE, BDATE;
inline int BLEVEL = 0;
// "Y" from the logon welcome until the new-mail summary has run.
inline std::string MAILDUE;

Step BulletinMenu();
Step BulletinPrompt();
Step ListBulletins();
Step ShowBulletin();

}  // namespace bbs

// The bulletin department: the list of bulletins a caller's level allows
// and the showing of one by its number.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

Step BulletinMenu();
Step BulletinPrompt();
Step ListBulletins();
Step ShowBulletin();

}  // namespace bbs

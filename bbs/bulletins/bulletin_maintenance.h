// The sysop's upkeep of the bulletin list: add, kill by title, edit.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step AddBulletin();
Step KillBulletin();
Step EditBulletin();

}  // namespace bbs

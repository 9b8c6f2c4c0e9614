// The list of users that every caller may see.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step ListUsers();

}  // namespace bbs

// The day's callers from the callers list.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step ListTodaysCallers();

}  // namespace bbs

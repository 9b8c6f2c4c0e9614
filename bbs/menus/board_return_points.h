// The return points of the whole board, for the program and the test doubles
// to register before the first step (see bbs/kernel/return_points.h).
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

ReturnPoints BoardReturnPoints();

}  // namespace bbs

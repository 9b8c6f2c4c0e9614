// Moving the current user between KORVOUSR.HDR and the current-user fields.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// Reads record UREC into the current-user fields (texts at full width).
void ReadUserRecord();
// Writes the current-user fields into record UREC.
void WriteUserRecord();
// From UREC 1 up, the first free record (level 0); beyond MAXUSERS the
// call ends with "Sorry, User Base is FULL; Apply again in 1 week.".
Step FindFreeRecord();

}  // namespace bbs

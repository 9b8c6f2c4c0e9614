// The check of GATE.CFG, the gate's settings (optional): every line a
// setting the board understands, every allow and deny entry an address.
#pragma once

#include "check/findings.h"

namespace check {

void CheckGateSettings(Findings& findings);

}  // namespace check

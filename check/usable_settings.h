// Values that bbssetup takes as typed but the board cannot use: a port
// other than COM1:/COM2:, a speed the board does not answer at, an init
// string after which the modem answers no call (or answers in words the
// board does not read), and no room for a single user.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// Needs a complete KORVOMOD.CFG; the user count a complete KORVOCFG.DAT.
void CheckUsableSettings(const Site& site, Findings& findings);

}  // namespace check

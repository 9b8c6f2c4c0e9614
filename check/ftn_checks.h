// The check of FTN.CFG, the board's place on a message network (optional):
// every line understood, the settings a network needs, the mailer's
// folders there, each area's conference one the board has; and the
// network's own files beside the message base, readable as the board
// reads them.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

void CheckFtnSettings(const Site& site, Findings& findings);

}  // namespace check

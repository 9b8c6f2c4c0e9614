// Checks of the three record files against the counts of KORVOCFG.DAT.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// KORVOUSR.HDR holds MAXUSERS records of 76 bytes, KORVOMSG.HDR MAXMSGS of
// 114, KORVOMSG.DAT MAXMSGS x MAXLINES of 80. Needs a complete KORVOCFG.DAT.
void CheckRecordFileSizes(const Site& site, Findings& findings);

}  // namespace check

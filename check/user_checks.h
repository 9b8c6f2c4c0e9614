// Checks of the user file and its name index.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// Every entry of KORVOUSR.REF points at a record from 1 to MAXUSERS that
// holds a user. Needs a complete KORVOCFG.DAT.
void CheckNameIndex(const Site& site, Findings& findings);

}  // namespace check

// Checks of KORVOCFG.DAT and KORVOMOD.CFG: present, complete, every line
// one value, and directories that lead where the board looks.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// Both files there with all their lines; no line that a comma splits.
void CheckConfigFiles(const Site& site, Findings& findings);

// DATADIR naming this directory, no directory typed with a trailing
// separator, the download, upload and ANSI directories present. Needs a
// complete KORVOCFG.DAT.
void CheckDirectories(const Site& site, Findings& findings);

}  // namespace check

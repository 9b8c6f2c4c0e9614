// The checks of offline mail's files (each optional): OFFLINE.CFG, the
// callers' marks and conferences in KORVOQWK.DAT, and the fingerprints of
// the replies saved in KORVOREP.DAT.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

void CheckOfflineMail(const Site& site, Findings& findings);

}  // namespace check

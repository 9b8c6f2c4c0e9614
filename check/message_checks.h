// Checks of the message base: the conference list, the headers and the
// message counter. Each needs a complete KORVOCFG.DAT.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// KORVOCON.DAT holds a title and a level for each conference 1 to NCONF.
void CheckConferenceList(const Site& site, Findings& findings);

// No two used headers share a serial or a text block, NEXTMSG lies above
// every serial and within the 16-bit field, and no renumbering of the
// serials was left unfinished.
void CheckMessageHeaders(const Site& site, Findings& findings);

}  // namespace check

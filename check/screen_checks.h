// Checks of the text screens and the jokes.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// JOKES.TXT present with at least one joke.
void CheckJokes(Findings& findings);

// The plain set in the data directory; the colour set in ANSIDIR when
// KORVOCFG.DAT is complete and ANSIDIR is a directory (a missing one is
// reported with the directories).
void CheckScreens(const Site& site, Findings& findings);

}  // namespace check

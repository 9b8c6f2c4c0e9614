// The start values of every run, the restart and the midnight reset.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// The board cannot run without the two files setup writes; rather than
// create files in a wrong place it says so and stops.
void RequireSetupFiles();
// One board at a time on a data directory: a board that finds another live
// one on it says so and ends (kSiteHeldStatus). A data directory that is
// not this directory (a copied site still naming the original) is said on
// the program's first run.
void HoldTheSite();
// DATADIR names another directory than the one the board started in.
bool DataDirectoryElsewhere();
// A rewrite killed before its rename leaves its temporary file beside the
// old one; nothing reads it, so it goes before the first call.
void RemoveLeftoverTemporaries();
void InitGlobals();
// Ends the run: every file is closed, and after a second the program
// starts afresh.
[[noreturn]] void Restart();
// The midnight reset when midnight passed during the call, else Restart.
[[noreturn]] void EndCallRestart();
// Inside the midnight window: with a remote caller remember it for the end
// of the call, otherwise reset now.
void MidnightCheck();
[[noreturn]] void MidnightReset();

}  // namespace bbs

// The file area: its one-key menu, the text-file view and the listing of
// the file directory FILESDIR.TXT.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// The menu screen (in regular mode, or after "?"), then the prompt.
Step FileMenu();
// One command, carried out; every command but "^" stays in the area or
// leaves it through the main menu's routines.
Step FileMenuPrompt();
// The notice lines and the listing of FILESDIR.TXT.
void ShowFileDir();

}  // namespace bbs

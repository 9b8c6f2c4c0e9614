// The main menu: the hub every caller function returns to. MainMenu and
// the commands the file menu shares are declared with the return points.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

void ShowMenuScreen();
Step MainMenuPrompt();
void ToggleColor();

}  // namespace bbs

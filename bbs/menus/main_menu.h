// The main menu: the hub every caller function returns to.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step MainMenu();
void ShowMenuScreen();
Step MainMenuPrompt();
Step TryAgain();
Step LogoffChoice();
void ToggleColor();
Step ToggleExpert();

}  // namespace bbs

// The main menu: the hub every caller function returns to. Its top and the
// commands the file menu shares are registered as return points (MainMenu,
// TryAgain, LogoffChoice, ToggleExpert), the way the subsystems below reach them.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

void ShowMenuScreen();
Step MainMenuTop();  // MainMenu: ends every open call, the menu screen, then the prompt
Step MainMenuPrompt();
Step SayTryAgain();       // TryAgain
Step AskLogoffChoice();   // LogoffChoice
Step SwitchExpertMenu();  // ToggleExpert: then Return, to the file menu when called from there
void ToggleColor();

}  // namespace bbs

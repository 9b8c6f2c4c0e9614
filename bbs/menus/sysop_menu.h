// The sysop's maintenance menu and its switches.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step SysopMenu();
Step SysopMenuPrompt();
void ToggleTimer();
void TogglePage();
void ToggleLinefeeds();
void ShowLocalDir();

}  // namespace bbs

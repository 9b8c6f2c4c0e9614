// The sysop's maintenance menu and its switches. Its top is registered as
// the return point SysopMenu.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

Step SysopMenuTop();  // SysopMenu: ends every open call, the screen, then the prompt
Step SysopMenuPrompt();
void ToggleTimer();
void TogglePage();
void ToggleLinefeeds();
void ShowLocalDir();

}  // namespace bbs

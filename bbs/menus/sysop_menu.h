// The sysop's maintenance menu and its switches. SysopMenu is declared
// with the return points.
#pragma once

#include "bbs/kernel/return_points.h"

namespace bbs {

Step SysopMenuPrompt();
void ToggleTimer();
void TogglePage();
void ToggleLinefeeds();
void ShowLocalDir();

}  // namespace bbs

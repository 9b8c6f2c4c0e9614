// The steps many dialogues hand over to, declared once here and defined by
// the subsystems that own them: a dialogue names its way back without
// including the subsystem above it.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

Step MainMenu();   // menus: the return point of every caller function
Step SysopMenu();  // menus: the return point of every maintenance function
Step Chat();       // menus: the chat between sysop and caller
Step Goodbye();    // modem: the orderly end of a call
Step EndOfCall();  // modem: the counters and the callers list, then the restart

// The main-menu commands that the file menu offers as well.
Step TryAgain();
Step LogoffChoice();
Step ToggleExpert();

// The kernel's own helpers (the F4 hot key, the idle log-off, a lost
// carrier) reach chat and the log-off through these registrations, so the
// kernel links nothing above it. The program registers them before the
// first step.
void RegisterHotKey(StepRoutine chat);
void RegisterLogoff(StepRoutine goodbye, StepRoutine endOfCall);
// The good-bye of the system going down, for a stop from outside.
void RegisterShutdown(StepRoutine shutdownGoodbye);
[[noreturn]] void JumpToHotKey();
[[noreturn]] void JumpToGoodbye();
[[noreturn]] void JumpToEndOfCall();
[[noreturn]] void JumpToShutdownGoodbye();

}  // namespace bbs

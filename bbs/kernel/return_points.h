// The steps that dialogues of every subsystem hand over to: the menus' return
// points, the chat of the F4 hot key and the end of a call. They belong to
// the subsystems at the top (menus, modem), which register them before the
// first step; the kernel holds them, so a dialogue names its way back without
// linking anything above it.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

struct ReturnPoints {
  StepRoutine mainMenu = nullptr;         // menus: where every caller function ends
  StepRoutine sysopMenu = nullptr;        // menus: where every maintenance function ends
  StepRoutine tryAgain = nullptr;         // menus: "Try Again", back to the main prompt
  StepRoutine logoffChoice = nullptr;     // menus: the comment-or-log-off question
  StepRoutine toggleExpert = nullptr;     // menus: expert and regular menus, then Return
  StepRoutine chat = nullptr;             // menus: the chat between sysop and caller
  StepRoutine goodbye = nullptr;          // modem: the orderly end of a call
  StepRoutine endOfCall = nullptr;        // modem: the counters and the callers list, then the restart
  StepRoutine shutdownGoodbye = nullptr;  // modem: the good-bye of the system going down
};

void RegisterReturnPoints(const ReturnPoints& points);

// Each runs the registered step of its name; a step that was never
// registered is a fault of the program (std::logic_error).
Step MainMenu();
Step SysopMenu();
Step TryAgain();
Step LogoffChoice();
Step ToggleExpert();
Step Chat();
Step Goodbye();
Step EndOfCall();
Step ShutdownGoodbye();

// The kernel's own hand-overs from deep inside a helper (the F4 hot key, the
// idle log-off, a lost carrier, a stop from outside) are jumps.
[[noreturn]] void JumpToHotKey();
[[noreturn]] void JumpToGoodbye();
[[noreturn]] void JumpToEndOfCall();
[[noreturn]] void JumpToShutdownGoodbye();

}  // namespace bbs

/*
 * Keeps one table of step routines, filled from above, and runs an entry on request; the jumps
 * reach the same entries from code that cannot return a Step.
 */
#include "bbs/kernel/return_points.h"

#include <stdexcept>
#include <string>

namespace bbs {

namespace {

ReturnPoints registered;

// An empty entry throws with its name, such as "the main menu was never registered".
Step RunRegistered(StepRoutine routine, const char* what) {
  if (!routine) throw std::logic_error(std::string(what) + " was never registered");
  return routine();
}

}  // namespace

// Replaces the whole table: a member left null in `points` clears an earlier registration.
void RegisterReturnPoints(const ReturnPoints& points) { registered = points; }

Step MainMenu() { return RunRegistered(registered.mainMenu, "the main menu"); }
Step SysopMenu() { return RunRegistered(registered.sysopMenu, "the sysop menu"); }
Step TryAgain() { return RunRegistered(registered.tryAgain, "the main menu's try again"); }
Step LogoffChoice() { return RunRegistered(registered.logoffChoice, "the log-off choice"); }
Step ToggleExpert() { return RunRegistered(registered.toggleExpert, "the expert toggle"); }
Step Chat() { return RunRegistered(registered.chat, "the hot key's chat"); }
Step Goodbye() { return RunRegistered(registered.goodbye, "the good-bye"); }
Step EndOfCall() { return RunRegistered(registered.endOfCall, "the end of the call"); }
Step ShutdownGoodbye() { return RunRegistered(registered.shutdownGoodbye, "the shutdown good-bye"); }

// Jumps name the wrapper, not the table entry, so the null check still applies when the step runs.
void JumpToHotKey() { JumpTo(Chat); }
void JumpToGoodbye() { JumpTo(Goodbye); }
void JumpToEndOfCall() { JumpTo(EndOfCall); }
void JumpToShutdownGoodbye() { JumpTo(ShutdownGoodbye); }

}  // namespace bbs

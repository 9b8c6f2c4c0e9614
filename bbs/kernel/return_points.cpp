/*
 * Keeps the chat, good-bye, end-of-call and shutdown steps as function pointers, so that kernel
 * code can jump to them without linking their subsystems; the jump is an exception that
 * RunStepsToEnd catches to go on with the registered step.
 */
#include "bbs/kernel/return_points.h"

#include <stdexcept>

namespace bbs {

namespace {

struct Registered {
  StepRoutine chat = nullptr;
  StepRoutine goodbye = nullptr;
  StepRoutine endOfCall = nullptr;
  StepRoutine shutdownGoodbye = nullptr;
} registered;

[[noreturn]] void JumpToRegistered(StepRoutine routine, const char* what) {
  // Without this check the step loop would call a null pointer; the logic_error reaches it as a
  // failed step instead.
  if (!routine) throw std::logic_error(std::string(what) + " was never registered");
  JumpTo(routine);
}

}  // namespace

void RegisterHotKey(StepRoutine chat) { registered.chat = chat; }

void RegisterLogoff(StepRoutine goodbye, StepRoutine endOfCall) {
  registered.goodbye = goodbye;
  registered.endOfCall = endOfCall;
}

void RegisterShutdown(StepRoutine shutdownGoodbye) { registered.shutdownGoodbye = shutdownGoodbye; }

void JumpToHotKey() { JumpToRegistered(registered.chat, "the hot key's step"); }
void JumpToGoodbye() { JumpToRegistered(registered.goodbye, "the good-bye"); }
void JumpToEndOfCall() { JumpToRegistered(registered.endOfCall, "the end of the call"); }
void JumpToShutdownGoodbye() { JumpToRegistered(registered.shutdownGoodbye, "the shutdown good-bye"); }

}  // namespace bbs

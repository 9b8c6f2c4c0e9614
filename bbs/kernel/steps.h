// The dialogues are chains of steps: a step does its work and names the
// step that follows; RunSteps runs them one after another, so however long
// a call runs the stack never deepens. A hand-over from deep inside a
// helper (a lost carrier in the middle of a listing, the F4 hot key) is a
// jump: it unwinds to the loop, which goes on with the named step. The end
// of a run (the restart, the midnight reset, the sysop's exit) is a jump
// too, and RunSteps alone carries it out.
#pragma once

namespace bbs {

struct Step;
using StepRoutine = Step (*)();

struct Step {
  enum class Kind { kNext, kCall, kReturn };
  Kind kind = Kind::kNext;
  StepRoutine run = nullptr;   // kNext, kCall: the step to run; kReturn: the step
                               // to run when no call is open
  StepRoutine then = nullptr;  // kCall: where the sub-dialogue's Return goes on
};

inline Step Next(StepRoutine routine) { return Step{Step::Kind::kNext, routine, nullptr}; }

// Runs `routine` as a sub-dialogue: its Return goes on with `then`.
inline Step Call(StepRoutine routine, StepRoutine then) {
  return Step{Step::Kind::kCall, routine, then};
}

// Ends a sub-dialogue: goes on with the continuation of the latest open
// call, or with `otherwise` when the dialogue was entered without one.
inline Step Return(StepRoutine otherwise) { return Step{Step::Kind::kReturn, otherwise, nullptr}; }

// Leaves whatever runs for good and goes on with `routine`; every open call
// is dropped.
struct StepJump {
  StepRoutine routine;
};
[[noreturn]] void JumpTo(StepRoutine routine);

// Drops every open call: the return points (MainMenu, SysopMenu) end every
// sub-dialogue that led to them.
void EndOpenCalls();

// How a run of the steps ends.
enum class RunEnd {
  kRestart,        // the program starts afresh
  kMidnightReset,  // the callers list starts afresh, then as kRestart
  kExit,           // the sysop ended the program on the waiting screen
};
struct RunEndJump {
  RunEnd how;
};
[[noreturn]] void EndRun(RunEnd how);

// Runs steps from `first` until the run ends, carries out the end (files
// closed, the midnight reset's log) and returns how it ended. The program
// is not executed again: RunSteps does that.
RunEnd RunStepsToEnd(StepRoutine first);

// Runs steps from `first` on; at the end of the run executes the program
// again, or ends it.
[[noreturn]] void RunSteps(StepRoutine first);

}  // namespace bbs

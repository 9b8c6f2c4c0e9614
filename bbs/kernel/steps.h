// The dialogues are chains of steps: a step does its work and names the
// step that follows; RunSteps runs them one after another, so however long
// a call runs the stack never deepens. A hand-over from deep inside a
// helper (a lost carrier in the middle of a listing, the F4 hot key) is a
// jump: it unwinds to the loop, which goes on with the named step.
#pragma once

namespace bbs {

struct Step {
  Step (*run)();
};

using StepRoutine = Step (*)();

inline Step Next(StepRoutine routine) { return Step{routine}; }

// Leaves whatever runs for good and goes on with `routine`.
struct StepJump {
  StepRoutine routine;
};
[[noreturn]] void JumpTo(StepRoutine routine);

// Runs steps from `first` on; never returns (every chain ends in a restart
// or the end of the program).
[[noreturn]] void RunSteps(StepRoutine first);

}  // namespace bbs

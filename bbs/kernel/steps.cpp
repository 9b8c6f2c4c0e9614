#include "bbs/kernel/steps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/failures.h"
#include "bbs/kernel/logs.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/stop.h"
#include "bbs/kernel/timers.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/line/process.h"

namespace bbs {

namespace {

// The continuations of the open calls, innermost last.
std::vector<StepRoutine> openCalls;

// The policy for a failure that reached the step loop: whether the step is
// to be repeated; every other outcome ends the run with a restart.
bool RepeatAfterFailure(int code, const std::string& what, int& repeats) {
  CALL.ERRNUM = code;
  MarkRunUnclean();
  MarkRunUnclean();
  std::fprintf(stderr, "bbs: failure %d: %s\n", code, what.c_str());
  if ((code == kDeviceIoError || code == kInputPastEnd) && repeats < kStepRepeats) {
    ++repeats;
    return true;
  }
  if (code == kDiskFull) {
    try {
      CALL.MSG = "Sorry, out of Disk Space for Uploads !" + kBEL;
      ShowMsg();
    } catch (...) {
      // The caller may already be gone; the restart follows regardless.
    }
  }
  return false;
}

// The step after `step` has run.
StepRoutine Follow(const Step& step) {
  switch (step.kind) {
    case Step::Kind::kCall:
      openCalls.push_back(step.then);
      return step.run;
    case Step::Kind::kReturn:
      if (openCalls.empty()) return step.run;
      {
        StepRoutine then = openCalls.back();
        openCalls.pop_back();
        return then;
      }
    case Step::Kind::kNext:
      break;
  }
  return step.run;
}

// What every end of a run does before the program starts again or ends.
void FinishRun(RunEnd how) {
  if (how == RunEnd::kMidnightReset) {
    ResetDailyLog();
    LogActivity(" ** MidNight Reset **");
  }
  CloseAllFiles();
  if (how == RunEnd::kExit) return;
  platform::SleepSeconds(1);
  // A stop from outside ends the program here, where it would start again
  // (after a midnight reset the day's list is reset already: no wait for the
  // window's end).
  StopIfRequested();
  // The machine is not rebooted: the program starts afresh, as it would
  // after the reboot, with the callers list reset. The window lasts fifteen
  // seconds, so the new run waits until it has passed before it looks.
  if (how == RunEnd::kMidnightReset) {
    while (TimeBetween("00:02:45", "00:03:00")) platform::SleepSeconds(1);
  }
}

}  // namespace

void JumpTo(StepRoutine routine) { throw StepJump{routine}; }

void EndRun(RunEnd how) { throw RunEndJump{how}; }

void EndOpenCalls() { openCalls.clear(); }

void NoteSkippedFailure(int code) { CALL.ERRNUM = code; }

RunEnd RunStepsToEnd(StepRoutine first) {
  openCalls.clear();
  StepRoutine current = first;
  int repeats = 0;
  for (;;) {
    const std::uint64_t writes = BaseWrites();
    try {
      try {
        if (SCREEN && SCREEN->TakeHotKey()) JumpToHotKey();
        current = Follow(current());
        repeats = 0;
      } catch (const StepJump& jump) {
        // A step left in the middle may have stopped between its writes.
        if (BaseWrites() != writes) MarkRunUnclean();
        openCalls.clear();
        current = jump.routine;
        repeats = 0;
      } catch (const platform::FileError& failure) {
        if (!RepeatAfterFailure(failure.code, failure.what(), repeats)) EndRun(RunEnd::kRestart);
      } catch (const std::exception& failure) {
        if (!RepeatAfterFailure(kIllegalFunctionCall, failure.what(), repeats)) EndRun(RunEnd::kRestart);
      }
    } catch (const RunEndJump& end) {
      FinishRun(end.how);
      return end.how;
    }
  }
}

void RunSteps(StepRoutine first) {
  RunEnd how = RunStepsToEnd(first);
  SCREEN.reset();
  if (how == RunEnd::kExit) std::exit(0);
  platform::ExecuteSelfAgain();
}

}  // namespace bbs

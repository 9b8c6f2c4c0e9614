#include "bbs/kernel/steps.h"

#include <cstdint>
#include <cstdio>

#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/failures.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/menus/chat.h"
#include "platform/files.h"

namespace bbs {

void JumpTo(StepRoutine routine) { throw StepJump{routine}; }

void NoteSkippedFailure(int code) { ERRNUM = code; }

namespace {

// The policy for a failure that reached the step loop. Returns whether the
// step is to be repeated; every other outcome restarts.
bool HandleFailure(int code, const std::string& what, int& repeats) {
  ERRNUM = code;
  MarkRunUnclean();
  std::fprintf(stderr, "bbs: failure %d: %s\n", code, what.c_str());
  if ((code == kDeviceIoError || code == kInputPastEnd) && repeats < kStepRepeats) {
    ++repeats;
    return true;
  }
  if (code == kDiskFull) {
    try {
      MSG = "Sorry, out of Disk Space for Uploads !" + kBEL;
      ShowMsg();
    } catch (...) {
      // The caller may already be gone; the restart follows regardless.
    }
  }
  Restart();
}

}  // namespace

void RunSteps(StepRoutine first) {
  StepRoutine current = first;
  int repeats = 0;
  for (;;) {
    const std::uint64_t writes = BaseWrites();
    try {
      if (SCREEN && SCREEN->TakeHotKey()) current = Chat;
      StepRoutine next = current().run;
      current = next;
      repeats = 0;
    } catch (const StepJump& jump) {
      // A step left in the middle may have stopped between its writes.
      if (BaseWrites() != writes) MarkRunUnclean();
      current = jump.routine;
      repeats = 0;
    } catch (const platform::FileError& failure) {
      HandleFailure(failure.code, failure.what(), repeats);
    } catch (const Failure& failure) {
      HandleFailure(failure.code, failure.what, repeats);
    } catch (const std::exception& failure) {
      HandleFailure(kIllegalFunctionCall, failure.what(), repeats);
    }
  }
}

}  // namespace bbs

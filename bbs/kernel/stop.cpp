#include "bbs/kernel/stop.h"

#include <cstdio>
#include <cstdlib>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/steps.h"
#include "platform/core/stop_signals.h"

namespace bbs {

namespace {

[[noreturn]] void StopNow() {
  std::fprintf(stderr, "bbs: stopped on request\n");
  CloseAllFiles();
  SCREEN.reset();
  std::exit(0);
}

}  // namespace

void StopCheck() {
  if (CALL.shuttingDown || !platform::StopRequested()) return;
  if (CALL.LOCAL == 0 && CALL.ONLINE == "W") {
    std::fprintf(stderr, "bbs: stopped on request\n");
    EndRun(RunEnd::kExit);
  }
  if (CALL.LOCAL == 0 && CALL.ONLINE.empty()) {
    // Past the good-bye the call is ending, and its end stops the board;
    // in the sysop's take-over (F1) the caller is still on and is told.
    if (CALL.SAVMODE != "O" || !COMPORT || !COMPORT->CarrierDetect()) return;
    CALL.ONLINE = CALL.SAVMODE;
  }
  CALL.shuttingDown = true;
  JumpToShutdownGoodbye();
}

void StopIfRequested() {
  platform::HoldStopSignals();
  if (platform::StopRequested()) StopNow();
}

}  // namespace bbs

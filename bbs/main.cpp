// bbs: the bulletin board, started in the data directory. `bbs --busy` and
// `bbs --answer` there set the line switch of the board that runs.
#include <cstdio>
#include <string_view>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/steps.h"
#include "bbs/modem/line_switch.h"
#include "bbs/modem/logoff.h"
#include "bbs/modem/start.h"
#include "platform/core/console.h"
#include "platform/core/stop_signals.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--busy") return bbs::SetLineSwitch(true);
  if (argc == 2 && std::string_view(argv[1]) == "--answer") return bbs::SetLineSwitch(false);
  if (argc > 1) {
    std::fprintf(stderr, "usage: bbs [--busy | --answer]\n");
    return 2;
  }
  platform::WatchStopSignals();
  bbs::SCREEN = platform::OpenConsole();
  bbs::RegisterHotKey(bbs::Chat);
  bbs::RegisterLogoff(bbs::Goodbye, bbs::EndOfCall);
  bbs::RegisterShutdown(bbs::ShutdownGoodbye);
  bbs::RunSteps(bbs::Start);
}

// bbs: the bulletin board, started in the data directory. `bbs --busy` and
// `bbs --answer` there set the line switch of the board that runs;
// `bbs --toss` and `bbs --scan` move the network's mail of a board that
// does not run.
#include <cstdio>
#include <string_view>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/steps.h"
#include "bbs/menus/board_return_points.h"
#include "bbs/modem/line_switch.h"
#include "bbs/modem/start.h"
#include "bbs/network/network_runs.h"
#include "platform/console/open_console.h"
#include "platform/core/console.h"
#include "platform/core/stop_signals.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--busy") return bbs::SetLineSwitch(true);
  if (argc == 2 && std::string_view(argv[1]) == "--answer") return bbs::SetLineSwitch(false);
  if (argc == 2 && std::string_view(argv[1]) == "--toss") return bbs::TossCommand();
  if (argc == 2 && std::string_view(argv[1]) == "--scan") return bbs::ScanCommand();
  if (argc > 1) {
    std::fprintf(stderr, "usage: bbs [--busy | --answer | --toss | --scan]\n");
    return 2;
  }
  platform::WatchStopSignals();
  bbs::SCREEN = platform::OpenConsole();
  bbs::RegisterReturnPoints(bbs::BoardReturnPoints());
  bbs::RunSteps(bbs::Start);
}

// bbs: the bulletin board. Started in the data directory, no arguments.
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/steps.h"
#include "platform/console.h"
#include "platform/stop_signals.h"

int main() {
  platform::WatchStopSignals();
  bbs::SCREEN = platform::OpenConsole();
  bbs::RunSteps(bbs::Start);
}

// bbs: the bulletin board. Started in the data directory, no arguments.
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/steps.h"
#include "bbs/modem/start.h"
#include "platform/console.h"

int main() {
  bbs::SCREEN = platform::OpenConsole();
  bbs::RegisterHotKey(bbs::Chat);
  bbs::RegisterLogoff(bbs::Goodbye, bbs::EndOfCall);
  bbs::RunSteps(bbs::Start);
}

// bbs: the bulletin board. Started in the data directory, no arguments.
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/steps.h"
#include "platform/console.h"

int main() {
  bbs::SCREEN = platform::OpenConsole();
  bbs::RunSteps(bbs::Start);
}

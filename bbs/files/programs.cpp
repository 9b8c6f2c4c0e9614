#include "bbs/files/programs.h"

#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "platform/programs/external_program.h"

namespace bbs {

namespace {

// The local screen gives the terminal to the program and takes it back.
class ConsoleLent {
 public:
  ConsoleLent() {
    if (SCREEN) SCREEN->Suspend();
  }
  ConsoleLent(const ConsoleLent&) = delete;
  ConsoleLent& operator=(const ConsoleLent&) = delete;
  ~ConsoleLent() {
    if (SCREEN) SCREEN->Resume();
  }
};

}  // namespace

void RunAtConsole(const std::string& commandLine, bool searchCurrentDirectory) {
  const bool headless = !SCREEN || SCREEN->Headless();
  const ConsoleLent lent;
  platform::RunOnConsole(commandLine, headless, COMPORT.get(), searchCurrentDirectory);
}

void RunForCaller(const std::string& commandLine, bool searchCurrentDirectory) {
  if (CALL.LOCAL == 1 || !COMPORT) {
    RunAtConsole(commandLine, searchCurrentDirectory);
    return;
  }
  // The program starts on a quiet line: what the board sent has left it.
  WaitTxEmpty();
  const platform::ProgramEnd end = platform::RunOnLine(commandLine, *COMPORT, searchCurrentDirectory);
  if (end == platform::ProgramEnd::kCarrierLost) CarrierCheck();
}

}  // namespace bbs

// bbssetup: asks the sysop for the modem and system settings and creates
// the support files of a new board in the current directory.
#include <cstdio>
#include <exception>

#include "platform/console/line_terminal.h"
#include "platform/core/files.h"
#include "setup/ask.h"
#include "setup/setup_dialogue.h"
#include "setup/support_files.h"

namespace {

constexpr int kWriteFailed = 1;
constexpr int kInputEnded = 2;

// On a new line: a prompt may still be open on the screen.
void Report(const char* what, const char* consequence) {
  std::fprintf(stderr, "\nbbssetup: %s; %s\n", what, consequence);
}

}  // namespace

int main() {
  platform::LineTerminal terminal;
  bool writing = false;
  try {
    for (;;) {
      if (!setup::SetupGreeting(terminal)) return 0;
      if (auto answers = setup::AskSetupQuestions(terminal)) {
        writing = true;
        setup::CreateSupportFiles(terminal, *answers);
        return 0;
      }
    }
  } catch (const setup::InputEnded& e) {
    Report(e.what(), writing ? "the support files are incomplete, run bbssetup again"
                             : "nothing was written");
    return kInputEnded;
  } catch (const platform::FileError& e) {
    Report(e.what(), "the support files are incomplete, run bbssetup again");
    return kWriteFailed;
  } catch (const std::exception& e) {
    Report(e.what(), "setup stopped");
    return kWriteFailed;
  }
}

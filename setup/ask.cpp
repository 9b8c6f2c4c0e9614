/*
 * Puts a question on the terminal and turns the reply into a value through the answer functions.
 * AskLine reads for the text, number and yes-or-no questions, while AskKey takes its key directly.
 */
#include "setup/ask.h"

#include "setup/answers.h"

namespace setup {
namespace {

std::string AskLine(platform::LineTerminal& terminal, std::string_view prompt) {
  terminal.Write(prompt);
  auto line = terminal.ReadLine();
  // An empty line is still an answer; only a missing one ends the dialogue.
  if (!line) throw InputEnded();
  return *line;
}

}  // namespace

std::string AskText(platform::LineTerminal& terminal, std::string_view prompt) {
  return TextAnswer(AskLine(terminal, prompt));
}

double AskNumber(platform::LineTerminal& terminal, std::string_view prompt) {
  return NumberAnswer(AskLine(terminal, prompt));
}

char AskKey(platform::LineTerminal& terminal, std::string_view prompt) {
  auto key = terminal.ReadKey(prompt);
  if (!key) throw InputEnded();
  return *key;
}

bool AskConfirmation(platform::LineTerminal& terminal, std::string_view prompt) {
  for (;;) {
    switch (ConfirmationAnswer(AskLine(terminal, prompt))) {
      case Confirmation::kYes:
        return true;
      case Confirmation::kNo:
        return false;
      case Confirmation::kNeither:
        terminal.Beep();
        // Leaves only the switch, so the loop asks again.
        break;
    }
  }
}

}  // namespace setup

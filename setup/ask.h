// Asking one question of the setup dialogue: the prompt, the typed line and
// the answer it makes. The input running out while a question is open ends
// the dialogue (InputEnded), since no answer can come any more.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console/line_terminal.h"

namespace setup {

struct InputEnded : std::runtime_error {
  InputEnded() : std::runtime_error("the input ended while a question was open") {}
};

std::string AskText(platform::LineTerminal& terminal, std::string_view prompt);
double AskNumber(platform::LineTerminal& terminal, std::string_view prompt);
// One key without Enter.
char AskKey(platform::LineTerminal& terminal, std::string_view prompt);
// Asks until the answer is y or n (either case), with a beep after every
// other answer; true for y.
bool AskConfirmation(platform::LineTerminal& terminal, std::string_view prompt);

}  // namespace setup

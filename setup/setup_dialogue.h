// The questions of the setup program: the greeting with its continue key,
// the modem settings and the system settings, each confirmed by the sysop.
#pragma once

#include <optional>

#include "formats/board_config.h"
#include "formats/modem_config.h"
#include "platform/console/line_terminal.h"

namespace setup {

struct SetupAnswers {
  formats::ModemConfig modem;
  // Everything but the two counters, which a new system starts at 1.
  formats::BoardConfig board;
};

// The first screen. False when the sysop chose not to go on.
bool SetupGreeting(platform::LineTerminal& terminal);
// The modem questions, then the system questions. nullopt when the sysop
// rejected the modem answers, which starts the program again from the
// greeting.
std::optional<SetupAnswers> AskSetupQuestions(platform::LineTerminal& terminal);

}  // namespace setup

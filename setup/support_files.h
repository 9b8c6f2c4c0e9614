// Creating the eight support files the board reads, in the board's data
// directory (the current directory), with the conference questions asked
// once the record files are written.
#pragma once

#include "platform/console/line_terminal.h"
#include "setup/setup_dialogue.h"

namespace setup {

// Throws platform::FileError when a file cannot be written.
void CreateSupportFiles(platform::LineTerminal& terminal, const SetupAnswers& answers);

}  // namespace setup

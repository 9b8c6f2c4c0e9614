// Opens the board's console: full-screen in the terminal when there is
// one, headless otherwise.
#pragma once

#include <memory>

#include "platform/core/console.h"

namespace platform {

// Full-screen when standard input and output are a terminal, else headless.
std::unique_ptr<Console> OpenConsole();

}  // namespace platform

/*
 * Picks the console from the two standard streams and TERM, trying curses first and keeping
 * headless as the fallback.
 */
#include "platform/core/console.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/console/curses_console.h"
#include "platform/console/headless_console.h"

namespace platform {

std::unique_ptr<Console> OpenConsole() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    const char* term = std::getenv("TERM");
    if (term != nullptr && *term != '\0' && std::string_view(term) != "dumb") {
      // Null means curses could not drive this terminal; control then falls through to headless.
      if (auto console = OpenCursesConsole()) return console;
    }
  }
  return OpenHeadlessConsole();
}

}  // namespace platform

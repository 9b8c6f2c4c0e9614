// The console drawn full-screen in a terminal with ncursesw: the screen
// model shown in an 80x25 area (what fits on a smaller terminal), the
// keyboard read raw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/console.h"

namespace platform {

// The console on the controlling terminal, or null when the terminal cannot
// be driven (unknown type, no cursor addressing).
std::unique_ptr<Console> OpenCursesConsole();

// What one key read from the terminal gives the board.
struct TerminalKey {
  std::vector<Key> keys;  // the keys it gives, in order
  bool hot_key = false;           // F4
};
// `status` and `key` as wget_wch returns them: F1-F10 become 0 and the PC
// scan code, except F4 (the hot key) and F7 ("Bye." and CR); Enter is CR,
// Backspace 8, a character its code page 437 byte. Other keys type nothing.
TerminalKey TranslateTerminalKey(int status, std::uint32_t key);

}  // namespace platform

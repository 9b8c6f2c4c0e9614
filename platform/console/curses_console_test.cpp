/*
 * Checks TranslateTerminalKey on pairs of status and key code as wget_wch returns them, comparing
 * the keys produced and the hot-key flag. The function works on its arguments and curses constants
 * alone, so the table runs without opening a terminal.
 */
#include "platform/console/curses_console.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using Keys = std::vector<Key>;

constexpr Key T(char byte) { return Key::Typed(byte); }

TEST(TerminalKeys, BecomeTheKeysOfThePcKeyboard) {
  // Function keys follow 58 + n: F1 gives 59 and F10 gives 68. F11 and the arrow also arrive with
  // KEY_CODE_YES but match no branch, so they must yield an empty list, as must 0x20AC, a
  // character that code page 437 lacks.
  struct Case {
    const char* what;
    int status;
    std::uint32_t key;
    Keys keys;
    bool hot_key;
  } cases[] = {
      {"letter", OK, 'a', {T('a')}, false},
      {"plus", OK, '+', {T('+')}, false},
      {"Esc", OK, 27, {T('\x1b')}, false},
      {"Enter", OK, '\r', {T('\r')}, false},
      {"keypad Enter", KEY_CODE_YES, KEY_ENTER, {T('\r')}, false},
      {"Backspace as DEL", OK, 127, {T('\b')}, false},
      {"Backspace as ^H", OK, 8, {T('\b')}, false},
      {"Backspace key", KEY_CODE_YES, KEY_BACKSPACE, {T('\b')}, false},
      {"line feed stays", OK, '\n', {T('\n')}, false},
      {"F1", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(1)), {Key::Function(59)}, false},
      {"F2", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(2)), {Key::Function(60)}, false},
      {"F3", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(3)), {Key::Function(61)}, false},
      {"F9", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(9)), {Key::Function(67)}, false},
      {"F10", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(10)), {Key::Function(68)}, false},
      {"F4 is the hot key", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(4)), {}, true},
      {"F7 types Bye.", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(7)),
       {T('B'), T('y'), T('e'), T('.'), T('\r')}, false},
      {"F11 types nothing", KEY_CODE_YES, static_cast<std::uint32_t>(KEY_F(11)), {}, false},
      {"arrow types nothing", KEY_CODE_YES, KEY_UP, {}, false},
      {"NUL types nothing", OK, 0, {}, false},
      {"accented letter", OK, 0x00E9, {T('\x82')}, false},
      {"box drawing", OK, 0x2502, {T('\xb3')}, false},
      {"outside the code page", OK, 0x20AC, {}, false},
  };
  for (const auto& c : cases) {
    const TerminalKey typed = TranslateTerminalKey(c.status, c.key);
    // The row's name goes with a failure, because all rows share one test.
    EXPECT_EQ(typed.keys, c.keys) << c.what;
    EXPECT_EQ(typed.hot_key, c.hot_key) << c.what;
  }
}

}  // namespace
}  // namespace platform

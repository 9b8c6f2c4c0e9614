#include "platform/console/curses_console.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <deque>
#include <utility>

#include "formats/cp437.h"
#include "platform/console/screen_model.h"
#include "platform/core/held_error_output.h"

namespace platform {
namespace {

// Long enough for the bytes of a function key to arrive together, short
// enough that Esc on the waiting screen answers at once.
constexpr int kEscapeDelayMs = 25;
constexpr int kFirstFunctionKeyScan = kScanF1 - 1;  // F(n) has scan code 58 + n
constexpr char kReturn = 13, kBackspace = 8, kDelete = 127;

class CursesConsole final : public Console {
 public:
  explicit CursesConsole(SCREEN* screen) : screen_(screen) {
    HoldErrorOutput();
    Show();
  }
  ~CursesConsole() override {
    endwin();
    delscreen(screen_);
    ReleaseErrorOutput();
  }
  CursesConsole(const CursesConsole&) = delete;
  CursesConsole& operator=(const CursesConsole&) = delete;

  void Write(std::string_view bytes) override {
    const auto bells = model_.Bells();
    model_.Write(bytes);
    if (model_.Bells() != bells && !suspended_) beep();
    Show();
  }
  void WriteAt(int row, int column, std::string_view bytes) override {
    model_.WriteAt(row, column, bytes);
    Show();
  }
  void Clear() override {
    model_.Clear();
    Show();
  }
  void MoveCursor(int row, int column) override {
    model_.MoveCursor(row, column);
    Show();
  }
  bool KeyWaiting() override {
    Pump();
    return !keys_.empty();
  }
  Key ReadKey() override {
    Pump();
    if (keys_.empty()) return {};
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool TakeHotKey() override {
    Pump();
    return std::exchange(hot_key_, false);
  }
  int InputDescriptor() override { return STDIN_FILENO; }
  void Suspend() override {
    if (suspended_) return;
    endwin();
    ReleaseErrorOutput();
    suspended_ = true;
  }
  void Resume() override {
    if (!suspended_) return;
    HoldErrorOutput();
    suspended_ = false;
    refresh();  // takes the terminal back from the program that had it
    clearok(stdscr, TRUE);
    Show();
  }
  bool Headless() const override { return false; }

 private:
  // Moves every key the terminal has into our queue, so that a poll on the
  // descriptor never sleeps while curses holds keys it already read.
  void Pump() {
    if (suspended_) return;
    wint_t key;
    int status;
    while ((status = wget_wch(stdscr, &key)) != ERR) {
      if (status == KEY_CODE_YES && key == KEY_RESIZE) {
        erase();
        Show();
        continue;
      }
      TerminalKey typed = TranslateTerminalKey(status, key);
      if (typed.hot_key) hot_key_ = true;
      keys_.insert(keys_.end(), typed.keys.begin(), typed.keys.end());
    }
  }

  // Draws the model into the top left 80x25 cells, clipped to the terminal.
  void Show() {
    if (suspended_) return;
    const int rows = std::min(LINES, ScreenModel::kRows);
    const int columns = std::min(COLS, ScreenModel::kColumns);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const char32_t glyph = formats::Cp437ToUnicode(model_.At(r + 1, c + 1));
        const wchar_t text[2] = {glyph == 0 ? L' ' : static_cast<wchar_t>(glyph), L'\0'};
        cchar_t cell;
        setcchar(&cell, text, A_NORMAL, 0, nullptr);
        mvwadd_wch(stdscr, r, c, &cell);
      }
    }
    if (rows > 0 && columns > 0) {
      wmove(stdscr, std::min(model_.CursorRow(), rows) - 1, std::min(model_.CursorColumn(), columns) - 1);
    }
    wrefresh(stdscr);
  }

  SCREEN* screen_;
  ScreenModel model_;
  std::deque<Key> keys_;
  bool hot_key_ = false;
  bool suspended_ = false;
};

bool UsableTerminal() {
  const char* cup = tigetstr(const_cast<char*>("cup"));
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

}  // namespace

TerminalKey TranslateTerminalKey(int status, std::uint32_t key) {
  TerminalKey typed;
  if (status == KEY_CODE_YES) {
    if (key == KEY_ENTER) {
      typed.keys.push_back(Key::Typed(kReturn));
    } else if (key == KEY_BACKSPACE) {
      typed.keys.push_back(Key::Typed(kBackspace));
    } else if (key >= static_cast<std::uint32_t>(KEY_F(1)) && key <= static_cast<std::uint32_t>(KEY_F(10))) {
      const char scan = static_cast<char>(kFirstFunctionKeyScan + (key - KEY_F(0)));
      if (scan == kScanF4) {
        typed.hot_key = true;
      } else if (scan == kScanF7) {
        for (char c : std::string_view("Bye.\r")) typed.keys.push_back(Key::Typed(c));
      } else {
        typed.keys.push_back(Key::Function(scan));
      }
    }
    return typed;
  }
  if (status != OK || key == 0) return typed;  // a lone 0 would read as half a function key
  if (key == static_cast<std::uint32_t>(kDelete)) {
    typed.keys.push_back(Key::Typed(kBackspace));  // what most terminals send for Backspace
  } else if (key < 0x80) {
    typed.keys.push_back(Key::Typed(static_cast<char>(key)));
  } else if (auto byte = formats::UnicodeToCp437(static_cast<char32_t>(key))) {
    typed.keys.push_back(Key::Typed(static_cast<char>(*byte)));
  }
  return typed;
}

std::unique_ptr<Console> OpenCursesConsole() {
  // Only the character type: the number forms of the files must not follow
  // the sysop's locale.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  if (!UsableTerminal()) {
    endwin();
    delscreen(screen);
    return nullptr;
  }
  raw();
  noecho();
  nonl();  // Enter arrives as CR
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  meta(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  return std::make_unique<CursesConsole>(screen);
}

}  // namespace platform

// The local console: the sysop's 80x25 screen and keyboard. Full-screen in
// a terminal (ncursesw), headless without one.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/key.h"

namespace platform {

inline constexpr char kScanF1 = 59, kScanF2 = 60, kScanF3 = 61, kScanF4 = 62,
                      kScanF7 = 65, kScanF9 = 67, kScanF10 = 68;

class Console {
 public:
  virtual ~Console() = default;
  // Code page 437 bytes at the cursor in the scrolling window (rows 1-24).
  // Acts on 7 bell, 9 tab, 10 and 13 (start of the next line, scrolling at
  // the bottom), 11 home, 12 clear (the window; the status line stays),
  // 28 right, 29 left, 30 up, 31 down; every other byte, ESC included,
  // shows as its glyph.
  virtual void Write(std::string_view bytes) = 0;
  // Writes at a row (1-25) and column (1-80) without scrolling, every byte
  // as its glyph, cut at the end of the row; the window's cursor stays put.
  // Row 25 is the status line, which the window never scrolls.
  virtual void WriteAt(int row, int column, std::string_view bytes) = 0;
  // Blanks all 25 rows and homes the cursor.
  virtual void Clear() = 0;
  // Cursor of the window: rows 1-24, columns 1-80 (kept within them).
  virtual void MoveCursor(int row, int column) = 0;
  // A key is waiting.
  virtual bool KeyWaiting() = 0;
  // Next key: none, a byte typed, or a function key with its PC scan
  // code. F7 types "Bye." and CR. F4 is not delivered as a key.
  virtual Key ReadKey() = 0;
  // True when F4 (the chat hot key) was pressed since the last call;
  // several presses before the call count as one.
  virtual bool TakeHotKey() = 0;
  // Descriptor of the keyboard for a poll, or -1 when headless.
  virtual int InputDescriptor() = 0;
  // Gives the terminal to a program (a DOS shell) and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  virtual bool Headless() const = 0;
};

}  // namespace platform

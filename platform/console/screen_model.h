// The local screen as the PC keeps it: 80x25 cells of code page 437 bytes
// and a cursor, with no I/O, so what it shows is tested on byte strings.
// Rows 1-24 are the scrolling window; row 25 is the sysop's status line,
// reached only by WriteAt and never scrolled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kWindowRows = 24;
  static constexpr int kStatusRow = 25;

  ScreenModel();

  // Bytes at the cursor in the window. Acts on 7 bell, 9 tab (spaces to the
  // next multiple of 8), 10 and 13 (each to the start of the next line,
  // scrolling at row 24), 11 home, 12 clear the window, 28 right, 29 left,
  // 30 up, 31 down; every other byte is put as its glyph. Writing the last
  // column moves on to the next line at once, as the PC does.
  void Write(std::string_view bytes);
  // Every byte as its glyph from row and column (1-based) to the end of that
  // row; no scrolling, and the window's cursor stays where it is.
  void WriteAt(int row, int column, std::string_view bytes);
  // Blanks all 25 rows and homes the cursor.
  void Clear();
  // Cursor of the window, kept within rows 1-24 and columns 1-80.
  void MoveCursor(int row, int column);

  // Byte shown at a row and column (1-based).
  unsigned char At(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The 80 bytes of a row (1-based).
  std::string RowText(int row) const;
  int CursorRow() const { return row_ + 1; }
  int CursorColumn() const { return column_ + 1; }
  // Bells rung so far.
  std::uint64_t Bells() const { return bells_; }

 private:
  void Put(unsigned char byte);
  void NextLine();
  void ClearWindow();

  std::array<std::array<unsigned char, kColumns>, kRows> cells_;
  int row_ = 0;     // 0-based, within the window
  int column_ = 0;  // 0-based
  std::uint64_t bells_ = 0;
};

}  // namespace platform

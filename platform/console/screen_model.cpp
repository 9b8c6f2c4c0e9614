/*
 * Turns a byte stream into a grid of cells and a cursor. Write handles the control codes itself
 * and passes other bytes to Put, which shares NextLine with the line-end codes, so a filled row
 * and a CR scroll alike. Between calls row_ stays within 0-23 and column_ within 0-79; Put relies
 * on this when it indexes cells_, and it keeps streamed text off row 25.
 */
#include "platform/console/screen_model.h"

#include <algorithm>

namespace platform {
namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kBell = 7, kTab = 9, kLineFeed = 10, kHome = 11, kFormFeed = 12,
                        kReturn = 13, kRight = 28, kLeft = 29, kUp = 30, kDown = 31;
constexpr int kTabWidth = 8;

}  // namespace

ScreenModel::ScreenModel() { Clear(); }

void ScreenModel::Write(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case kBell:
        ++bells_;
        break;
      case kTab:
        // Puts at least one blank, so a tab at a stop moves a whole 8 columns. From column_ 75 the
        // fifth blank fills the row and wraps to column 0, which ends the loop.
        do Put(kBlank);
        while (column_ % kTabWidth != 0);
        break;
      case kLineFeed:
      case kReturn:
        NextLine();
        break;
      case kHome:
        row_ = column_ = 0;
        break;
      case kFormFeed:
        ClearWindow();
        break;
      case kRight:
        // Past the last column the cursor goes on to the next row, as on the
        // PC, but never scrolls.
        if (column_ < kColumns - 1) {
          ++column_;
        } else if (row_ < kWindowRows - 1) {
          ++row_;
          column_ = 0;
        }
        break;
      case kLeft:
        // From the first column back to the end of the row above, so that an
        // input echo that wrapped can be erased.
        if (column_ > 0) {
          --column_;
        } else if (row_ > 0) {
          --row_;
          column_ = kColumns - 1;
        }
        break;
      case kUp:
        if (row_ > 0) --row_;
        break;
      case kDown:
        if (row_ < kWindowRows - 1) ++row_;
        break;
      default:
        Put(byte);
    }
  }
}

void ScreenModel::WriteAt(int row, int column, std::string_view bytes) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  auto& cells = cells_[row - 1];
  // Column 78 leaves 80 - 77 = 3 cells, so "xyz!" is cut to "xyz".
  const auto count = std::min<std::size_t>(bytes.size(), kColumns - (column - 1));
  std::copy_n(bytes.begin(), count, cells.begin() + (column - 1));
}

void ScreenModel::Clear() {
  for (auto& row : cells_) row.fill(kBlank);
  row_ = column_ = 0;
}

void ScreenModel::MoveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kWindowRows) - 1;
  column_ = std::clamp(column, 1, kColumns) - 1;
}

std::string ScreenModel::RowText(int row) const {
  const auto& cells = cells_[row - 1];
  return std::string(cells.begin(), cells.end());
}

void ScreenModel::Put(unsigned char byte) {
  cells_[row_][column_] = byte;
  if (++column_ == kColumns) NextLine();
}

void ScreenModel::NextLine() {
  column_ = 0;
  if (row_ < kWindowRows - 1) {
    ++row_;
    return;
  }
  // Rows 2-24 move up one; the source range ends before row 25, which keeps the status line. row_
  // stays on the last window row.
  std::copy(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
  cells_[kWindowRows - 1].fill(kBlank);
}

void ScreenModel::ClearWindow() {
  for (int r = 0; r < kWindowRows; ++r) cells_[r].fill(kBlank);
  row_ = column_ = 0;
}

}  // namespace platform

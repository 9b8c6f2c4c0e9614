/*
 * Drives ScreenModel with byte strings and reads back its rows, cursor and bell count. A
 * parameterized table covers the control codes, wrapping and scrolling, with helpers that build
 * long inputs and the rows expected from them. Separate tests cover the calls that bypass the
 * stream (WriteAt, Clear, MoveCursor), and a random run checks that the cursor limits and the
 * status line hold for mixed input.
 */
#include "platform/console/screen_model.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace platform {
namespace {

// On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is erased
// and the result is empty.
std::string Trimmed(const ScreenModel& screen, int row) {
  std::string text = screen.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Repeat(char c, int n) { return std::string(n, c); }

struct WriteCase {
  const char* what;
  std::string bytes;
  std::map<int, std::string> rows;  // rows to check, trailing blanks dropped; others must be blank
  int cursor_row;
  int cursor_column;
};

// GoogleTest finds this by name and prints the case's label instead of its raw bytes, which hold
// control codes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class ScreenModelWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ScreenModelWrite, ShowsTheBytes) {
  const WriteCase& c = GetParam();
  SCOPED_TRACE(c.what);
  ScreenModel screen;
  // Written before the bytes under test, so a scroll or window clear that reached row 25 would
  // damage it and fail the check below.
  screen.WriteAt(ScreenModel::kStatusRow, 1, "status");
  screen.Write(c.bytes);
  for (int row = 1; row <= ScreenModel::kWindowRows; ++row) {
    const auto it = c.rows.find(row);
    EXPECT_EQ(Trimmed(screen, row), it == c.rows.end() ? "" : it->second) << "row " << row;
  }
  EXPECT_EQ(Trimmed(screen, ScreenModel::kStatusRow), "status");
  EXPECT_EQ(screen.CursorRow(), c.cursor_row);
  EXPECT_EQ(screen.CursorColumn(), c.cursor_column);
}

// The CR after each line also follows the last one, so Lines(1, 24) already scrolls once: L1 is
// lost and the cursor waits on a blank row 24. Cases that must not scroll use Lines(1, 23) and add
// the last text without a CR.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "L" + std::to_string(i) + "\r";
  return text;
}

// The rows expected when the window's top row shows line `first`. Scrolled(78, 23) puts L78 on row
// 1 and L100 on row 23, which is what 100 lines leave, since row 24 is blank after the final CR.
std::map<int, std::string> Scrolled(int first, int count) {
  std::map<int, std::string> rows;
  for (int i = 0; i < count; ++i) rows[i + 1] = "L" + std::to_string(first + i);
  return rows;
}

// Literals such as "A\x1c" "B" are split because a hex escape would otherwise take the B as
// another digit. The glyph case passes its length, 7, because the string holds a zero byte that
// would end it early.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScreenModelWrite,
    testing::Values(
        WriteCase{"plain", "Hello", {{1, "Hello"}}, 1, 6},
        WriteCase{"CR starts the next line", "AB\rCD", {{1, "AB"}, {2, "CD"}}, 2, 3},
        WriteCase{"LF starts the next line", "AB\nCD", {{1, "AB"}, {2, "CD"}}, 2, 3},
        WriteCase{"CR LF is two line ends", "A\r\nB", {{1, "A"}, {3, "B"}}, 3, 2},
        WriteCase{"tab to the next multiple of 8", "A\tB\tC", {{1, "A       B       C"}}, 1, 18},
        WriteCase{"tab at a stop moves a whole stop", "\tX", {{1, "        X"}}, 1, 10},
        WriteCase{"tab past column 73 starts the next line", Repeat('a', 75) + "\tX",
                  {{1, Repeat('a', 75)}, {2, "X"}}, 2, 2},
        WriteCase{"tab blanks what it passes", "ABCDEF\x0b\tX", {{1, "        X"}}, 1, 10},
        WriteCase{"ESC, 8, 0 and 255 are glyphs", std::string("\x1b[0m\x08\x00\xff", 7),
                  {{1, std::string("\x1b[0m\x08\x00\xff", 7)}}, 1, 8},
        WriteCase{"11 homes", "AB\rCD\x0bX", {{1, "XB"}, {2, "CD"}}, 1, 2},
        WriteCase{"12 clears the window and homes", "AB\rCD\x0cX", {{1, "X"}}, 1, 2},
        WriteCase{"28 right", "A\x1c" "B", {{1, "A B"}}, 1, 4},
        WriteCase{"29 left", "AB\x1d\x1dX", {{1, "XB"}}, 1, 2},
        WriteCase{"30 up", "A\rB\x1e" "C", {{1, "AC"}, {2, "B"}}, 1, 3},
        WriteCase{"31 down", "A\x1f" "B", {{1, "A"}, {2, " B"}}, 2, 3},
        WriteCase{"edges hold 29 and 30 at home", "\x1d\x1eX", {{1, "X"}}, 1, 2},
        WriteCase{"31 stops at row 24 without scrolling", "T" + Repeat('\x1f', 30) + "X",
                  {{1, "T"}, {24, " X"}}, 24, 3},
        WriteCase{"29 from column 1 goes to the end of the row above",
                  Repeat('a', 80) + "\x1d" "Z", {{1, Repeat('a', 79) + "Z"}}, 2, 1},
        WriteCase{"28 from column 80 goes to the next row",
                  Repeat('a', 79) + "\x1c" "Z", {{1, Repeat('a', 79)}, {2, "Z"}}, 2, 2},
        WriteCase{"80 characters wrap to the next row", Repeat('a', 80) + "b",
                  {{1, Repeat('a', 80)}, {2, "b"}}, 2, 2},
        WriteCase{"a line end after 80 characters leaves a blank row", Repeat('a', 80) + "\rb",
                  {{1, Repeat('a', 80)}, {3, "b"}}, 3, 2},
        WriteCase{"24 lines fill the window", Lines(1, 23) + "L24", Scrolled(1, 24), 24, 4},
        WriteCase{"a line end on row 24 scrolls the window only", Lines(1, 24), Scrolled(2, 23), 24, 1},
        WriteCase{"many lines keep the last 23", Lines(1, 100), Scrolled(78, 23), 24, 1},
        WriteCase{"the last cell of the window scrolls", Lines(1, 23) + Repeat('z', 80),
                  [] {
                    // The 80th z lands in the last cell of row 24 and scrolls at once: L2-L23 move
                    // to rows 1-22, the z row to 23, and row 24 is left blank.
                    auto rows = Scrolled(2, 22);
                    rows[23] = Repeat('z', 80);
                    return rows;
                  }(),
                  24, 1}),
    [](const testing::TestParamInfo<WriteCase>& info) { return "case" + std::to_string(info.index); });

TEST(ScreenModel, BellRingsWithoutShowingOrMoving) {
  ScreenModel screen;
  screen.Write("\a\a");
  EXPECT_EQ(screen.Bells(), 2u);
  EXPECT_EQ(Trimmed(screen, 1), "");
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenModel, WriteAtPlacesGlyphsAndLeavesTheCursor) {
  ScreenModel screen;
  screen.Write("ab");
  // Three cells remain from column 78, so the "!" is dropped and does not wrap.
  screen.WriteAt(25, 78, "xyz!");    // cut at the end of the row
  screen.WriteAt(3, 2, "\r\x0c\a");  // control bytes are only glyphs here
  // A start outside the 25x80 cells makes the whole call do nothing; it is not moved to the
  // nearest edge as MoveCursor would do.
  screen.WriteAt(26, 1, "no");
  screen.WriteAt(1, 81, "no");
  EXPECT_EQ(Trimmed(screen, 25), Repeat(' ', 77) + "xyz");
  EXPECT_EQ(Trimmed(screen, 3), " \r\x0c\a");
  EXPECT_EQ(Trimmed(screen, 1), "ab");
  EXPECT_EQ(screen.Bells(), 0u);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 3);
}

// Clear differs here from byte 12 in Write, which blanks rows 1-24 and leaves row 25 alone.
TEST(ScreenModel, ClearBlanksTheStatusLineToo) {
  ScreenModel screen;
  screen.WriteAt(25, 1, "status");
  screen.Write("text");
  screen.Clear();
  for (int row = 1; row <= ScreenModel::kRows; ++row) EXPECT_EQ(Trimmed(screen, row), "") << row;
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(ScreenModel, CursorStaysInTheWindow) {
  struct Case {
    int row, column, want_row, want_column;
  } cases[] = {{25, 1, 24, 1}, {0, 0, 1, 1}, {5, 100, 5, 80}, {12, 40, 12, 40}};
  for (const auto& c : cases) {
    ScreenModel screen;
    screen.MoveCursor(c.row, c.column);
    EXPECT_EQ(screen.CursorRow(), c.want_row) << c.row << "," << c.column;
    EXPECT_EQ(screen.CursorColumn(), c.want_column) << c.row << "," << c.column;
  }
  ScreenModel screen;
  screen.MoveCursor(25, 1);
  // Row 25 was clamped to 24, so the glyph must appear there and not on the status line.
  screen.Write("X");
  EXPECT_EQ(screen.At(24, 1), 'X');
}

// Whatever a caller's text holds, the cursor stays in the window and the
// status line is untouched.
TEST(ScreenModel, AnyBytesKeepTheStatusLine) {
  // The fixed seed repeats the same bytes on each run of a build, so a failure can be reproduced.
  std::mt19937 random(1990);
  std::uniform_int_distribution<int> byte(0, 255), code(0, 9);
  const unsigned char codes[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  ScreenModel screen;
  screen.WriteAt(25, 1, "Sec = 10");
  for (int i = 0; i < 20000; ++i) {
    // About a third of the draws come from the control codes. Uniform bytes alone would give them
    // only 10 times in 256, and the cursor would seldom be pushed against the edges.
    const int b = random() % 3 == 0 ? codes[code(random)] : byte(random);
    screen.Write(std::string(1, static_cast<char>(b)));
    // ASSERT ends the test at the first bad position, before later bytes can blur which one caused
    // it.
    ASSERT_GE(screen.CursorRow(), 1);
    ASSERT_LE(screen.CursorRow(), ScreenModel::kWindowRows);
    ASSERT_GE(screen.CursorColumn(), 1);
    ASSERT_LE(screen.CursorColumn(), ScreenModel::kColumns);
  }
  EXPECT_EQ(Trimmed(screen, 25), "Sec = 10");
}

}  // namespace
}  // namespace platform

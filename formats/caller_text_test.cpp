/*
 * Exercises the filters for typed text with tables of input and expected output, each naming the
 * failing case. PrintableOnly and LogText judge single bytes, so the printable rest of an escape
 * sequence stays; the message line filter understands sequences and removes them whole. The last
 * two tests cover the filter's held state between bytes and the measuring of a colour at the end
 * of a line.
 */
#include "formats/caller_text.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(CallerText, PrintableOnlyKeepsAsciiAndCodePage437) {
  const struct {
    const char* what;
    std::string typed;
    std::string kept;
  } cases[] = {
      {"plain name", "JOHN DOE", "JOHN DOE"},
      {"box and accented letters stay", "\x80\xB3\xC4\xFE", "\x80\xB3\xC4\xFE"},
      {"clear screen loses its ESC only", "A\x1B[2JB", "A[2JB"},
      {"ENQ, BEL, NUL, DEL, 0xFF", "A\x05\x07" "B" + std::string(1, '\0') + "\x7F\xFF" "C", "ABC"},
      {"tab, CR, LF", "A\tB\rC\nD", "ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableOnly(c.typed), c.kept) << c.what;
}

TEST(CallerText, LogTextKeepsOneLineWithoutControlBytes) {
  EXPECT_EQ(LogText("JOHN\r\n10-28-1990 FORGED"), "JOHN  10-28-1990 FORGED");
  // Ctrl-Z (0x1A) turns into the space at the end; ESC, BEL, 0x05 and 0xFF vanish, while the title
  // text stays.
  EXPECT_EQ(LogText("A\x1B]0;title\x07" "B\x05\x1A\xFF"), "A]0;titleB ");
  EXPECT_EQ(LogText("\x82t\xE9"), "\x82t\xE9");
}

TEST(CallerText, MessageLinesKeepColourOnly) {
  const struct {
    const char* what;
    std::string typed;
    std::string kept;
  } cases[] = {
      {"plain text", "Hello, world!", "Hello, world!"},
      {"colour with parameters", "\x1B[1;31mRED\x1B[0m", "\x1B[1;31mRED\x1B[0m"},
      {"colour without parameters", "\x1B[mX", "\x1B[mX"},
      {"clear screen", "A\x1B[2JB", "AB"},
      {"cursor move", "A\x1B[10;5HB", "AB"},
      {"private mode", "A\x1B[?25lB", "AB"},
      {"colour-like with a private marker", "A\x1B[?1mB", "AB"},
      {"OSC title ended by BEL", "A\x1B]0;owned\x07" "B", "AB"},
      {"OSC title ended by ST", "A\x1B]2;owned\x1B\\B", "AB"},
      {"DCS string", "A\x1BPq#0\x1B\\B", "AB"},
      {"identify (ESC Z) and reset (ESC c)", "A\x1BZ" "B\x1B" "cC", "ABC"},
      {"charset designation", "A\x1B(0B", "AB"},
      {"ENQ, BEL, BS, LF, DEL", "A\x05\x07\b\n\x7F" "B", "AB"},
      {"control inside a colour sequence", "\x1B[3\x05" "1mX", "\x1B[31mX"},
      {"ESC restarts a sequence", "\x1B\x1B[32mG", "\x1B[32mG"},
      {"sequence cut off by the end", "TEXT\x1B[1;3", "TEXT"},
      {"string cut off by the end", "TEXT\x1B]0;no end", "TEXT"},
      {"code page 437 art", "\xDB\xB2\xB1\xB0", "\xDB\xB2\xB1\xB0"},
      {"the longest colour kept", "\x1B[0;1;5;7;37;44;40;4m", "\x1B[0;1;5;7;37;44;40;4m"},
      {"a colour longer than any real one", "A\x1B[" + std::string(40, ';') + "1mB", "AB"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageLineText(c.typed), c.kept) << c.what;
}

TEST(CallerText, MessageLineFilterHoldsASequenceUntilComplete) {
  MessageLineFilter filter;
  EXPECT_EQ(filter.Take('\x1B'), "");
  EXPECT_EQ(filter.Take('['), "");
  EXPECT_EQ(filter.Take('3'), "");
  EXPECT_EQ(filter.Take('m'), "\x1B[3m");
  EXPECT_EQ(filter.Take('x'), "x");
  EXPECT_EQ(filter.Take('\x1B'), "");
  // After the reset the held ESC is forgotten, so "[" is ordinary text and passes at once.
  filter.Reset();
  EXPECT_EQ(filter.Take('['), "[");
}

TEST(CallerText, TrailingColourLength) {
  const struct {
    std::string line;
    std::size_t length;
  } cases[] = {
      {"A\x1B[1;31m", 7}, {"\x1B[m", 3}, {"A", 0}, {"", 0}, {"film", 0}, {"\x1B[1xm", 0}, {"\x1B[1m" "am", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TrailingColourLength(c.line), c.length) << c.line;
}

}  // namespace
}  // namespace formats

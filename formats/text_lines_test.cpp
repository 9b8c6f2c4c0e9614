#include "formats/text_lines.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

using Lines = std::vector<std::string>;

TEST(ScreenLines, SplitAsTheScreenShowsThem) {
  const struct {
    // Printed when a case fails, as all cases share one check.
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF lines", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
      {"last line without CR", "ONE\r\nTWO", {"ONE", "TWO"}},
      {"empty lines", "\r\n\r\nX\r\n", {"", "", "X"}},
      {"CR alone ends a line", "A\rB\r", {"A", "B"}},
      {"all LFs after the CR are dropped", "A\r\n\n\nB", {"A", "B"}},
      {"LF inside a line is kept", "A\nB\r\n", {"A\nB"}},
      {"CR right after an LF inside the line is kept", "A\n\rB\r\nC", {"A\n\rB", "C"}},
      {"a file starting with LF CR", "\n\rX\r\n", {"\n\rX"}},
      {"Ctrl-Z ends the file", "A\r\nB\x1A\r\nC\r\n", {"A", "B"}},
      {"Ctrl-Z first: nothing", "\x1A" "A\r\n", {}},
      {"ESC and code page 437 bytes pass", "\x1B[1;33m\xB3\r\n", {"\x1B[1;33m\xB3"}},
      {"255 bytes and CR is one line", std::string(255, 'a') + "\r\nB", {std::string(255, 'a'), "B"}},
      {"a longer line goes on in the next", std::string(300, 'b') + "\r\n",
       {std::string(255, 'b'), std::string(45, 'b')}},
      {"exactly 510 bytes are two lines", std::string(510, 'c'), {std::string(255, 'c'), std::string(255, 'c')}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitScreenLines(c.bytes), c.lines) << c.what;
}

TEST(AsOneLine, LineBreaksAndCtrlZBecomeSpaces) {
  // The literal is split before the D because D is a hex digit and would otherwise be taken into
  // the \x1A escape.
  EXPECT_EQ(AsOneLine("A\rB\nC\x1A" "D"), "A B C D");
  // Tabs and ESC sequences do not break a line, so they pass unchanged.
  EXPECT_EQ(AsOneLine("PLAIN \t\x1B[0m"), "PLAIN \t\x1B[0m");
  EXPECT_EQ(AsOneLine(""), "");
}

TEST(TakeLine, TakesEachLineWithItsLfLeftOut) {
  std::string_view text = "AREA 1 a\r\n\nlast";
  EXPECT_EQ(TakeLine(text), "AREA 1 a\r");
  EXPECT_EQ(TakeLine(text), "");
  EXPECT_EQ(TakeLine(text), "last");
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace formats

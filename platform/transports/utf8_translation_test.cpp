#include "platform/transports/utf8_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Utf8Translation, BoardBytesBecomeTheirGlyphsAndControlsPass) {
  Utf8Translation translation;
  // A box corner, the double line, a block, é, and an ANSI colour with CR LF.
  EXPECT_EQ(translation.ToCaller("\xc9\xcd\xbb\xdb\x82"), "╔═╗█é");
  EXPECT_EQ(translation.ToCaller("\x1b[1;33mHi\r\n\x07\x08\x7f"), "\x1b[1;33mHi\r\n\x07\x08\x7f");
  EXPECT_EQ(translation.ToCaller(std::string(1, '\0')), std::string(1, '\0'));
}

TEST(Utf8Translation, EveryUpperByteComesBackAsItself) {
  Utf8Translation translation;
  std::string all;
  for (int byte = 128; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(translation.FromCaller(translation.ToCaller(all)), all);
}

TEST(Utf8Translation, TypedCharactersBecomeCodePage437) {
  struct Case {
    const char* typed;
    std::string board;
  };
  const Case cases[] = {
      {"é", "\x82"},
      {"Ñoño", "\xa5o\xa4o"},
      {"plain ASCII\r", "plain ASCII\r"},
      {"€", "?"},              // no code page 437 form
      {"😀", "?"},             // four bytes, none either
      {"☺", "?"},              // the glyph of a control byte never types the control
      {"\xc3", ""},            // held for the next read
      {"\x80x", "?x"},         // a stray continuation byte
      {"\xc3x", "?x"},         // cut short by ASCII
      {"\xc0\xa9", "?"},       // overlong
      {"\xed\xa0\x80", "?"},   // a surrogate
      {"\xff", "?"},
  };
  for (const Case& c : cases) {
    Utf8Translation translation;
    EXPECT_EQ(translation.FromCaller(c.typed), c.board) << c.typed;
  }
}

TEST(Utf8Translation, ASequenceCutBetweenReadsIsCompleted) {
  const std::string typed = "a╬é€b";
  for (std::size_t cut = 0; cut <= typed.size(); ++cut) {
    Utf8Translation translation;
    std::string board = translation.FromCaller(typed.substr(0, cut));
    board += translation.FromCaller(typed.substr(cut));
    EXPECT_EQ(board, "a\xce\x82?b") << "cut at " << cut;
  }
}

TEST(Utf8Translation, TheTerminalTypeTellsAUnicodeTerminal) {
  for (const char* type : {"xterm-256color", "XTERM", "screen.xterm-256color", "tmux-256color", "linux",
                           "rxvt-unicode", "vt100-utf8"}) {
    EXPECT_TRUE(TerminalSpeaksUtf8(type)) << type;
  }
  for (const char* type : {"ansi", "ansi-bbs", "pcansi", "syncterm", "vt100", "dumb", ""}) {
    EXPECT_FALSE(TerminalSpeaksUtf8(type)) << type;
  }
}

}  // namespace
}  // namespace platform

/*
 * Checks the code page table from several sides: the control glyphs against a written list, the
 * printable range against iconv, and the way back from glyph to byte for all 256 values. The UTF-8
 * encoder is tested separately, and the glyph comparisons rely on it too.
 */
#include "platform/core/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace platform {
namespace {

TEST(Cp437, ControlRangeShowsThePcGlyphs) {
  const std::string expected = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  std::string shown;
  for (int byte = 1; byte < 32; ++byte) shown += GlyphUtf8(static_cast<unsigned char>(byte));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(GlyphUtf8(127), "⌂");
  EXPECT_EQ(Cp437ToUnicode(27), U'←');  // ESC is shown, never interpreted
}

// The printable range must agree with the system's own converter, an
// independent copy of the code page.
TEST(Cp437, PrintableRangeAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
  for (int byte = 32; byte < 256; ++byte) {
    // The converter treats 127 as a control character, while the PC shows a glyph for it, which
    // the test above checks.
    if (byte == 127) continue;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1)) << byte;
    // iconv moves out_ptr past the last byte it wrote, so the string has exactly the length of the
    // encoding.
    EXPECT_EQ(GlyphUtf8(static_cast<unsigned char>(byte)), std::string(out, out_ptr)) << "byte " << byte;
  }
  iconv_close(cd);
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndReadsBack) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(byte));
    // Two bytes sharing a glyph would make the way back ambiguous, so each insertion must be new.
    EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    EXPECT_EQ(UnicodeToCp437(glyph), static_cast<unsigned char>(byte));
  }
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
}

TEST(Cp437, EncodesUtf8OfEveryLength) {
  struct Case {
    char32_t ch;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {0x00E9, "\xC3\xA9"},
      {0x263A, "\xE2\x98\xBA"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a lone surrogate is no character
      {0x110000, "\xEF\xBF\xBD"},  // past the last code point
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeUtf8(c.ch), c.utf8) << std::hex << static_cast<std::uint32_t>(c.ch);
}

}  // namespace
}  // namespace platform

/*
 * Checks the naming of character sets and the conversions to code page 437 through tables of input
 * and expected bytes. The UTF-8 table goes from characters the code page has, through substitutes,
 * to broken sequences.
 */
#include "formats/charset.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(Charset, ChrsNamesTheSet) {
  // " ascii 1" covers both a leading blank and lower case; an empty value names no known set.
  struct Case {
    const char* value;
    TextCharset charset;
  } cases[] = {
      {"CP437 2", TextCharset::kCp437},   {"IBMPC 2", TextCharset::kCp437},  {" ascii 1", TextCharset::kCp437},
      {"UTF-8 4", TextCharset::kUtf8},    {"utf8", TextCharset::kUtf8},      {"LATIN-1 2", TextCharset::kLatin1},
      {"ISO-8859-1", TextCharset::kLatin1}, {"CP866 2", TextCharset::kUnknown}, {"", TextCharset::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetFromChrs(c.value), c.charset) << c.value;
}

TEST(Charset, Utf8BecomesCodePage437) {
  // The euro row's literal is split before "5" because a hex escape takes in every hex digit that
  // follows it.
  struct Case {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"plain ASCII\t!", "plain ASCII\t!"},
      {"caf\xC3\xA9 na\xC3\xAFve \xC3\x85ngstr\xC3\xB6m", "caf\x82 na\x8Bve \x8Fngstr\x94m"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xE2\x96\x91", "\xDA\xC4\xBF \xB0"},  // box drawing, shade
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 \xE2\x80\xA6", "\"quoted\" - ..."},
      {"\xE2\x82\xAC" "5", "EUR5"},
      {"\xE2\x98\xBA", "?"},          // the glyph of byte 1 stays no control
      {"\xF0\x9F\x98\x80!", "?!"},    // no glyph at all
      {"\xC3", "?"},                  // cut short
      {"\xC3(", "?("},                // broken by the next character
      {"\xC0\xAF", "?"},              // overlong '/'
      {"\xED\xA0\x80", "?"},          // a surrogate
      {"\x80x", "?x"},                // a stray continuation byte
      {"\xEF\xBB\xBFhi", "hi"},       // a byte order mark
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Charset, Latin1BecomesCodePage437) {
  EXPECT_EQ(Latin1ToCp437("caf\xE9 \xC5 \xFC \xA3 \xB0"), "caf\x82 \x8F \x81 \x9C \xF8");
  EXPECT_EQ(Latin1ToCp437("\x85\x9F\xA9"), "?" "?(C)");  // C1 controls; no (C) in 437
}

TEST(Charset, Cp437AndUnknownSetsPassUntouched) {
  // Not valid UTF-8, and it holds a control byte, so a conversion made by mistake would alter it.
  const std::string bytes = "\x82\xE3\x01\xFF";
  EXPECT_EQ(ToCp437(bytes, TextCharset::kCp437), bytes);
  EXPECT_EQ(ToCp437(bytes, TextCharset::kUnknown), bytes);
  // The same letter, from two bytes in UTF-8 and from one in Latin-1.
  EXPECT_EQ(ToCp437("\xC3\xA9", TextCharset::kUtf8), "\x82");
  EXPECT_EQ(ToCp437("\xE9", TextCharset::kLatin1), "\x82");
}

}  // namespace
}  // namespace formats

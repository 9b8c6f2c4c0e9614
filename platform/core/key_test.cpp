/*
 * Checks keys of each kind, typed, function and none, against the questions the board asks of
 * them. A table puts one set of questions to key after key, and two smaller tests settle where
 * case folding stops and what makes two keys equal.
 */
#include "platform/core/key.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/console.h"
#include "tests/doubles/key_print.h"

namespace platform {
namespace {

TEST(Key, AsksWhatWasTaken) {
  struct Case {
    const char* what;
    Key key;
    bool any, function, isS, eitherS, isSemicolon;
    // Built with an explicit length where a NUL comes first: "\0;" without the 2 would end at once
    // and expect an empty string.
    std::string bytes;
  } cases[] = {
      {"no key", Key(), false, false, false, false, false, ""},
      {"upper S", Key::Typed('S'), true, false, true, true, false, "S"},
      {"lower s", Key::Typed('s'), true, false, false, true, false, "s"},
      {"a NUL typed", Key::Typed('\0'), true, false, false, false, false, std::string(1, '\0')},
      // F1's scan code is the byte of ';': as a function key it types nothing.
      {"F1", Key::Function(kScanF1), true, true, false, false, false, std::string("\0;", 2)},
      {"';' typed", Key::Typed(';'), true, false, false, false, true, ";"},
      {"scan code of 'S'", Key::Function('S'), true, true, false, false, false, std::string("\0S", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.key.Any(), c.any) << c.what;
    EXPECT_EQ(c.key.IsFunction(), c.function) << c.what;
    EXPECT_EQ(c.key.Is('S'), c.isS) << c.what;
    EXPECT_EQ(c.key.IsEitherCase('S'), c.eitherS) << c.what;
    // Asked with the small letter too, since the answer must not depend on which case is named.
    EXPECT_EQ(c.key.IsEitherCase('s'), c.eitherS) << c.what;
    EXPECT_EQ(c.key.Is(';'), c.isSemicolon) << c.what;
    EXPECT_EQ(c.key.Bytes(), c.bytes) << c.what;
  }
}

TEST(Key, EitherCaseIsExactForAnythingButALetter) {
  EXPECT_TRUE(Key::Typed('+').IsEitherCase('+'));
  // '[' and '{' are 32 apart, as the two cases of a letter are.
  EXPECT_FALSE(Key::Typed('{').IsEitherCase('['));
  // 0x82 and 0xA2 also lie 32 apart, but neither is in A to Z or a to z.
  EXPECT_FALSE(Key::Typed('\x82').IsEitherCase('\xA2'));
}

TEST(Key, EqualsOnlyTheSameKindAndCode) {
  EXPECT_EQ(Key::Typed('S'), Key::Typed('S'));
  EXPECT_NE(Key::Typed('S'), Key::Typed('s'));
  EXPECT_NE(Key::Function(kScanF1), Key::Typed(kScanF1));
  // Both hold code 0, so the kind alone tells them apart.
  EXPECT_NE(Key(), Key::Typed('\0'));
}

}  // namespace
}  // namespace platform

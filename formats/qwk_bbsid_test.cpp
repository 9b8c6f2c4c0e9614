/*
 * Checks which typed ids are taken, and that an id made from a board name is valid in turn.
 */
#include "formats/qwk_bbsid.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(QwkBbsId, ReadsOneToEightSafeCharactersInUpperCase) {
  EXPECT_EQ(ReadBbsId("korvo"), "KORVO");
  EXPECT_EQ(ReadBbsId("A"), "A");
  EXPECT_EQ(ReadBbsId("NODE-1_X"), "NODE-1_X");
  // Besides the empty and the nine-letter id, these hold characters with a meaning in DOS paths, a
  // space or a byte above 127.
  for (const char* bad : {"", "NINECHARS", "TWO WORD", "A.B", "..", "A/B", "A\\B", "C:", "A*", "\x82T"}) {
    EXPECT_EQ(ReadBbsId(bad), std::nullopt) << bad;
  }
}

TEST(QwkBbsId, DefaultComesFromTheBoardName) {
  struct Case {
    const char* name;
    const char* id;
  } cases[] = {
      {"Korvo's Den", "KORVOSDE"},
      {"The Lighthouse BBS", "THELIGHT"},
      {"Q", "Q"},
      {"\x82\x82 -- !!", "BBS"},  // no ASCII letter or digit
      {"", "BBS"},
      {"R2 D2", "R2D2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultBbsId(c.name), c.id) << c.name;
    // Reading the default back unchanged shows that both functions agree on length, characters and
    // case.
    EXPECT_EQ(ReadBbsId(DefaultBbsId(c.name)), c.id) << "a default is always a valid id";
  }
}

}  // namespace
}  // namespace formats

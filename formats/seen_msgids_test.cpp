/*
 * Checks the ring of message hashes through its public calls: lookup by area and ID, eviction once
 * the slots are full, the exact bytes of the encoding, and the refusal of damaged bytes. Small
 * capacities make the ring wrap after a few additions.
 */
#include "formats/seen_msgids.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(SeenMsgIds, RemembersPerArea) {
  SeenMsgIds seen(8);
  EXPECT_FALSE(seen.Contains("FSX_GEN", "21:2/100 5f3a01bc"));
  seen.Add("FSX_GEN", "21:2/100 5f3a01bc");
  EXPECT_TRUE(seen.Contains("fsx_gen", "21:2/100 5f3a01bc"));
  EXPECT_FALSE(seen.Contains("FSX_BBS", "21:2/100 5f3a01bc"));
  EXPECT_FALSE(seen.Contains("FSX_GEN", "21:2/100 5f3a01bd"));
  EXPECT_FALSE(seen.Contains("", "21:2/100 5f3a01bc"));  // netmail is an area of its own
  EXPECT_EQ(seen.size(), 1u);
}

TEST(SeenMsgIds, TheOldestGoWhenFull) {
  SeenMsgIds seen(3);
  // "d" wraps round to the first slot and pushes out "a".
  for (const char* id : {"a", "b", "c", "d"}) seen.Add("AREA", id);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen.Contains("AREA", "a"));
  for (const char* id : {"b", "c", "d"}) EXPECT_TRUE(seen.Contains("AREA", id)) << id;
  // A MSGID seen twice stays known until both its slots are gone.
  seen.Add("AREA", "b");
  // The second "b" took the slot of the first, so "e" goes into that of "c" and the slots hold d,
  // b, e.
  seen.Add("AREA", "e");
  EXPECT_TRUE(seen.Contains("AREA", "b"));
  EXPECT_FALSE(seen.Contains("AREA", "c"));
}

TEST(SeenMsgIds, TheFileHasAFixedLayoutAndReadsBack) {
  SeenMsgIds seen(4);
  EXPECT_EQ(seen.Encode(), std::string("KMID\x04\0\0\0\0\0\0\0\0\0\0\0", 16) + std::string(32, '\0'));
  for (const char* id : {"1", "2", "3", "4", "5"}) seen.Add("A", id);
  const std::string bytes = seen.Encode();
  ASSERT_EQ(bytes.size(), 16u + 4 * 8);
  // Five additions to four slots leave the next slot at 5 % 4 = 1 and all 4 in use.
  EXPECT_EQ(bytes.substr(8, 8), std::string("\x01\0\0\0\x04\0\0\0", 8));
  const std::optional<SeenMsgIds> back = SeenMsgIds::Decode(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Encode(), bytes);
  EXPECT_FALSE(back->Contains("A", "1"));
  EXPECT_TRUE(back->Contains("A", "5"));
  SeenMsgIds more = *back;
  more.Add("A", "6");  // goes where "2" was
  EXPECT_FALSE(more.Contains("A", "2"));
  EXPECT_TRUE(more.Contains("A", "3"));
}

TEST(SeenMsgIds, ADamagedFileIsNoneOfThem) {
  SeenMsgIds seen(4);
  seen.Add("A", "1");
  const std::string good = seen.Encode();
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string badNext = good;
  // Slots are numbered 0 to 3, so 4 is one too far.
  badNext[8] = 4;
  std::string badUsed = good;
  // Claims two slots in use where one holds a hash.
  badUsed[12] = 2;
  for (const std::string& bytes : {std::string(), good.substr(0, 20), good + "x", badMagic, badNext, badUsed}) {
    EXPECT_FALSE(SeenMsgIds::Decode(bytes));
  }
  EXPECT_TRUE(SeenMsgIds::Decode(good));
}

}  // namespace
}  // namespace formats

/*
 * Checks the exact bytes of index entries, then reads written entries back, including names with
 * commas, quotes and leading spaces, and data that ends early.
 */
#include "formats/name_index.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(NameIndex, TwoLinesPerUser) {
  EXPECT_EQ(SerializeNameIndexEntry({"JOHN DOE", 3}), "JOHN DOE\r\n 3 \r\n");
  EXPECT_EQ(SerializeNameIndex({{"A", 1}, {"B", 2}}), "A\r\n 1 \r\nB\r\n 2 \r\n");
  EXPECT_EQ(SerializeNameIndex({}), "");
}

TEST(NameIndex, ReadsBackEveryEntryEvenNamesWithCommasOrQuotes) {
  const std::vector<NameIndexEntry> entries = {
      {"JOHN DOE", 1}, {"DOE, JOHN", 2}, {"\"KID\"", 3}, {"  SPACEY", 4}, {"O\"NEIL", 32767}};
  const std::vector<NameIndexEntry> back = ParseNameIndex(SerializeNameIndex(entries));
  ASSERT_EQ(back.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(back[i].record, entries[i].record);
    // The third name starts with a quote and comes back changed, so it is compared on its own
    // below. Its record number is still checked here, which shows that the entries after it have
    // not shifted.
    if (i != 2) {
      EXPECT_EQ(back[i].name, entries[i].name);
    }
  }
  EXPECT_EQ(back[2].name, "'KID'") << "a leading quote cannot be kept, the entry stays whole";
}

TEST(NameIndex, StopsAtTheEndAndDropsANameWithoutNumber) {
  EXPECT_TRUE(ParseNameIndex("").empty());
  const std::vector<NameIndexEntry> back = ParseNameIndex("A\r\n 1 \r\nB\r\n");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, "A");
  EXPECT_EQ(back[0].record, 1);
  EXPECT_EQ(ParseNameIndex("A\r\n 1").size(), 1u) << "a last line without CR LF counts";
}

}  // namespace
}  // namespace formats

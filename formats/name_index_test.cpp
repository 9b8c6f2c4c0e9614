#include "formats/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The sort over views writes what sorting the parsed entries and writing
// them out does, byte for byte, whatever form the index was stored in.
TEST(NameIndex, TheSortedIndexIsTheSerializedSortOfTheEntries) {
  const char* const indexes[] = {
      "",
      "ZED\r\n 1 \r\nADAM\r\n 2 \r\n",
      // equal names keep their order; the record numbers tell them apart
      "BOB\r\n 3 \r\nAL\r\n 1 \r\nBOB\r\n 2 \r\nAL\r\n 4 \r\n",
      // quoted, with commas, leading blanks, bytes above 127, a quote inside
      "\"DOE, JOHN\"\r\n 5 \r\n  SPACEY\r\n 6 \r\n\x8E\x99RN\r\n 7 \r\nO\"NEIL\r\n 8 \r\nAB\r\n 9 \r\n",
      // numbers as other programs write them, and no line ends but commas
      "C,5.5,B,-1,A,1E3,D,0,E,x\r\n",
      // a last name without its number
      "Y\r\n 2 \r\nX\r\n",
  };
  for (const std::string index : indexes) {
    std::vector<NameIndexEntry> entries = ParseNameIndex(index);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name < b.name; });
    EXPECT_EQ(SortedNameIndex(index), SerializeNameIndex(entries)) << index;
  }
}

}  // namespace
}  // namespace formats

/*
 * Pins the exact bytes of a conference entry, then reads lists back under counts that are smaller
 * than, larger than and unrelated to what the bytes hold.
 */
#include "formats/conference_list.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(ConferenceList, NameLineThenLevelLine) {
  // The level line has a space on each side of the number.
  EXPECT_EQ(SerializeConference({"GENERAL", 10}), "GENERAL\r\n 10 \r\n");
  EXPECT_EQ(SerializeConferenceList({{"GENERAL", 10}, {"SYSOPS", 5000}}),
            "GENERAL\r\n 10 \r\nSYSOPS\r\n 5000 \r\n");
  EXPECT_EQ(SerializeConferenceList({}), "");
}

TEST(ConferenceList, ReadsBackATitleWithAComma) {
  // The comma and the apostrophe belong to the title and must not split or shorten it.
  const std::vector<Conference> list = {{"PC'S, MACS AND MORE", 10}, {"CHAT", 1}};
  const std::vector<Conference> back = ParseConferenceList(SerializeConferenceList(list), 2);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "PC'S, MACS AND MORE");
  EXPECT_EQ(back[0].level, 10);
  EXPECT_EQ(back[1].name, "CHAT");
  EXPECT_EQ(back[1].level, 1);
}

TEST(ConferenceList, ReadsAtMostCountEntriesAndFewerWhenTheFileEnds) {
  const std::string bytes = SerializeConferenceList({{"A", 1}, {"B", 2}, {"C", 3}});
  EXPECT_EQ(ParseConferenceList(bytes, 2).size(), 2u);
  EXPECT_EQ(ParseConferenceList(bytes, 5).size(), 3u);
  EXPECT_EQ(ParseConferenceList(bytes, 0).size(), 0u);
  // A negative count reads nothing, just like zero.
  EXPECT_EQ(ParseConferenceList(bytes, -1).size(), 0u);
  // B has no level line, so A alone is kept.
  EXPECT_EQ(ParseConferenceList("A\r\n 1 \r\nB\r\n", 2).size(), 1u);
}

}  // namespace
}  // namespace formats

/*
 * Checks the text written for bulletins, the round trip of a list, and the dropping of incomplete
 * records at its end.
 */
#include "formats/bulletin_list.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(BulletinList, SetupWritesTheMasterBulletin) {
  EXPECT_EQ(SerializeBulletinList({MasterBulletin()}),
            "MASTER BULLETIN\r\nMAST.BUL\r\n10-28-89\r\n 1000 \r\n");
}

TEST(BulletinList, ReadsBackEveryRecordInOrder) {
  const std::vector<Bulletin> list = {
      {"NEWS, VIEWS", "NEWS.BUL", "10-28-1990", 10}, {"SYSOP ONLY", "SYS.BUL", "11-01-1990", 6000}, MasterBulletin()};
  const std::vector<Bulletin> back = ParseBulletinList(SerializeBulletinList(list));
  // Stops the test on a wrong size, before the loop indexes `back`.
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(back[i].title, list[i].title);
    EXPECT_EQ(back[i].file, list[i].file);
    EXPECT_EQ(back[i].date, list[i].date);
    EXPECT_EQ(back[i].level, list[i].level);
  }
  // The comma makes the writer put the title in quotes; the other lines stay bare.
  EXPECT_EQ(SerializeBulletin(list[0]), "\"NEWS, VIEWS\"\r\nNEWS.BUL\r\n10-28-1990\r\n 10 \r\n");
}

TEST(BulletinList, AnEmptyListOrARecordCutShortGivesOnlyWholeRecords) {
  EXPECT_TRUE(ParseBulletinList("").empty());
  const std::string one = SerializeBulletin(MasterBulletin());
  // The level line " 1000 \r\n" is 8 bytes, so exactly three lines remain.
  EXPECT_TRUE(ParseBulletinList(one.substr(0, one.size() - 8)).empty()) << "level line missing";
  // The two extra lines are dropped without harming the whole record before them.
  EXPECT_EQ(ParseBulletinList(one + "MORE\r\nMORE.BUL\r\n").size(), 1u);
}

}  // namespace
}  // namespace formats

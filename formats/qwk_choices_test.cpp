/*
 * Checks the sorted order and the round trip through text, then how damaged lines are numbered and
 * skipped.
 */
#include "formats/qwk_choices.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(QwkChoices, LinesReadBackAndStayInRecordOrder) {
  QwkChoices choices;
  // The repeated 3 and the wrong order are deliberate: the line must read "1 3".
  choices.Put({12, 4051, {3, 1, 3}});
  choices.Put({2, 70000, {}});
  choices.Put({7, 1, {2}});
  EXPECT_EQ(SerializeQwkChoices(choices), "2 70000\r\n7 1 2\r\n12 4051 1 3\r\n");
  choices.Put({7, 9, {4, 5}});
  const QwkChoices back = ParseQwkChoices(SerializeQwkChoices(choices));
  ASSERT_EQ(back.callers.size(), 3u);
  ASSERT_NE(back.Find(7), nullptr);
  EXPECT_EQ(back.Find(7)->mark, 9u);
  EXPECT_EQ(back.Find(7)->conferences, (std::vector<int>{4, 5}));
  EXPECT_EQ(back.Find(2)->mark, 70000u);  // serials past 32,767
  EXPECT_EQ(back.Find(3), nullptr);
}

TEST(QwkChoices, DamagedLinesAreReportedAndSkipped) {
  std::vector<int> problems;
  const QwkChoices choices =
      ParseQwkChoices("5 10 1\r\nx 10\r\n6\r\n0 1\r\n7 10 0\r\n8 10 1x\r\n5 11\r\n\r\n9 -1\r\n10 3 2", &problems);
  EXPECT_EQ(problems, (std::vector<int>{2, 3, 4, 5, 6, 7, 9}));
  ASSERT_EQ(choices.callers.size(), 2u);
  EXPECT_EQ(choices.Find(5)->mark, 10u);  // the first line of a caller counts
  EXPECT_EQ(choices.Find(10)->conferences, (std::vector<int>{2}));
}

}  // namespace
}  // namespace formats

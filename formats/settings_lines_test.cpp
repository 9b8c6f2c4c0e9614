/*
 * Reads one small settings text that mixes comments, a blank line, a bare word and settings.
 */
#include "formats/settings_lines.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(SettingLines, TakeNameAndValueInLineOrderAndMarkWhatIsNoSetting) {
  const std::vector<SettingLine> lines =
      ReadSettingLines("# the gate\r\n  Limit =  3  # answered\r\n\r\nwindow\r\nBAN=1800");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].name, "limit");
  EXPECT_EQ(lines[0].value, "3");
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_FALSE(lines[1].setting);
  EXPECT_EQ(lines[2].number, 5);
  EXPECT_EQ(lines[2].name, "ban");
  EXPECT_EQ(lines[2].value, "1800");
}

}  // namespace
}  // namespace formats

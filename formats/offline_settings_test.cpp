/*
 * Covers the defaults from an empty text and a file that mixes good and bad lines.
 */
#include "formats/offline_settings.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(OfflineSettings, DefaultsComeFromTheBoardsName) {
  const OfflineSettings settings = ParseOfflineSettings("", "Korvo's Den");
  EXPECT_EQ(settings.bbsId, "KORVOSDE");
  EXPECT_EQ(settings.limit, kDefaultPacketLimit);
}

TEST(OfflineSettings, ReadsTheSettingsAndReportsTheRest) {
  std::vector<SettingsProblem> problems;
  const OfflineSettings settings = ParseOfflineSettings(
      "# offline mail\nBBSID = den\r\nlimit = 500  # small packets\nbbsid = TOO-LONG-ID\nlimit = 0\nlimit = 9x\n"
      "color = red\nno equals\n",
      "Korvo's Den", &problems);
  EXPECT_EQ(settings.bbsId, "DEN");
  EXPECT_EQ(settings.limit, 500);
  std::vector<int> lines;
  for (const SettingsProblem& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace formats

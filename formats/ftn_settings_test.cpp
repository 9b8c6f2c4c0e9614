/*
 * Checks the FTN.CFG parser with two whole files, one read without a problem and one where all
 * lines but one are refused, and through them both lookups and the list of missing settings.
 */
#include "formats/ftn_settings.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(FtnSettings, ReadsEverySetting) {
  std::vector<SettingsProblem> problems;
  const FtnSettings settings = ParseFtnSettings(
      "# a leaf of fsxNet\r\n"
      "address = 21:1/100.5\n"
      "Uplink=21:1/100   # the hub\n"
      "password = S#cret\n"
      "inbound = /srv/ftn/in\n"
      "outbound = /srv/ftn/out\n"
      "origin = Korvo's Den #1, Tampere\n"
      "area = fsx_gen 1\n"
      "area = FSX_BBS\t3 # retro\n",
      &problems);
  // front() runs only when the check fails, since the message is built only then; on an empty
  // vector it would be undefined.
  EXPECT_TRUE(problems.empty()) << problems.front().why;
  EXPECT_EQ(settings.address, (FtnAddress{21, 1, 100, 5}));
  // An address written without a point reads as point 0.
  EXPECT_EQ(settings.uplink, (FtnAddress{21, 1, 100, 0}));
  EXPECT_EQ(settings.password, "S#cret");
  EXPECT_EQ(settings.inbound, "/srv/ftn/in");
  EXPECT_EQ(settings.outbound, "/srv/ftn/out");
  EXPECT_EQ(settings.origin, "Korvo's Den #1, Tampere");
  ASSERT_EQ(settings.areas.size(), 2u);
  EXPECT_EQ(settings.ConferenceOf("FSX_GEN"), 1);
  EXPECT_EQ(settings.ConferenceOf("fsx_bbs"), 3);
  EXPECT_EQ(settings.ConferenceOf("FSX_NET"), std::nullopt);
  EXPECT_EQ(settings.TagOf(3), "FSX_BBS");
  EXPECT_EQ(settings.TagOf(2), std::nullopt);
  EXPECT_TRUE(MissingFtnSettings(settings).empty());
}

TEST(FtnSettings, EachLineNotUnderstoodIsReportedOnce) {
  std::vector<SettingsProblem> problems;
  const FtnSettings settings = ParseFtnSettings(
      "address = 21:1\n"        // 1
      "uplink 21:1/100\n"       // 2
      "password = NINECHARS\n"  // 3
      "area = FSX_GEN\n"        // 4
      "area = FSX_GEN 0\n"      // 5: netmail is private mail's
      "area = FSX_GEN 1\n"      // 6: fine
      "area = fsx_gen 2\n"      // 7: tag twice
      "area = FSX_BBS 1\n"      // 8: conference twice
      "area = FSX_X 1x\n"       // 9
      "hub = 21:1/100\n"        // 10
      "inbound =\n",            // 11
      &problems);
  std::vector<int> lines;
  for (const SettingsProblem& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11}));
  EXPECT_NE(problems[8].why.find("unknown setting \"hub\""), std::string::npos);
  EXPECT_NE(problems[6].why.find("already carries FSX_GEN"), std::string::npos);
  ASSERT_EQ(settings.areas.size(), 1u);
  EXPECT_EQ(MissingFtnSettings(settings), (std::vector<std::string>{"address", "uplink", "inbound", "outbound"}));
}

}  // namespace
}  // namespace formats

/*
 * Checks the GATE.CFG parser on an empty text, on a file that uses each setting, and on one bad
 * line at a time. No test passes an address check, so allow and deny entries are taken as written.
 */
#include "formats/gate_settings.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// Parsed without a problems list, so the call also covers the null default.
TEST(GateSettings, AnEmptyFileKeepsTheDefaults) {
  const GateSettings settings = ParseGateSettings("");
  EXPECT_EQ(settings.limit, 3);
  EXPECT_EQ(settings.windowSeconds, 180);
  EXPECT_EQ(settings.banSeconds, 1800);
  EXPECT_EQ(settings.silenceSeconds, 0);
  EXPECT_EQ(settings.allow, (std::vector<std::string>{"127.0.0.1", "::1"}));
  EXPECT_TRUE(settings.deny.empty());
}

TEST(GateSettings, ReadsEverySettingWithCommentsBlanksAndDosLineEnds) {
  std::vector<SettingsProblem> problems;
  const GateSettings settings = ParseGateSettings(
      "# the gate\r\n"
      "  LIMIT = 5   # five a window\r\n"
      "window=60\r\n"
      "\r\n"
      "Ban = 0\n"
      "silence = 20\n"
      "allow = 192.0.2.7\n"
      "allow = 2001:db8::/48\n"
      "deny = 198.51.100.0/24\n"
      "limit48 = 20\n"
      "origin = HTTPS://BBS.example.org\n"
      "origin = http://[2001:db8::1]:8080\n",
      &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(settings.limit, 5);
  EXPECT_EQ(settings.windowSeconds, 60);
  // 0 is in range for ban, unlike for limit and window, and replaces the default 1800.
  EXPECT_EQ(settings.banSeconds, 0);
  EXPECT_EQ(settings.silenceSeconds, 20);
  // The file's allow lines replace the default list.
  EXPECT_EQ(settings.allow, (std::vector<std::string>{"192.0.2.7", "2001:db8::/48"}));
  EXPECT_EQ(settings.deny, (std::vector<std::string>{"198.51.100.0/24"}));
  EXPECT_EQ(settings.limit48, 20);
  // Scheme and host come back in lower case, in the order of the lines.
  EXPECT_EQ(settings.origins, (std::vector<std::string>{"https://bbs.example.org", "http://[2001:db8::1]:8080"}));
}

TEST(GateSettings, ALineNotUnderstoodIsReportedAndChangesNothing) {
  struct Case {
    const char* line;
    const char* why;
  };
  // The bound 604800 is 7 * 24 * 3600 from the parser; a change of range there changes the
  // expected text here.
  const Case cases[] = {
      {"limit 5", "expected NAME = VALUE"},
      {"limit =", "no value for \"limit\""},
      {"limit = 0", "\"limit\" must be a whole number from 1 to 100"},
      {"window = 3m", "\"window\" must be a whole number from 1 to 604800"},
      {"ban = -1", "\"ban\" must be a whole number from 0 to 604800"},
      {"silence = 99999", "\"silence\" must be a whole number from 0 to 3600"},
      {"bans = 10", "unknown setting \"bans\""},
      {"origin = bbs.example.org", "origin \"bbs.example.org\" is not scheme://host[:port] of http or https"},
      {"origin = https://bbs.example.org/page", "origin \"https://bbs.example.org/page\" is not scheme://host[:port] of http or https"},
  };
  for (const Case& c : cases) {
    std::vector<SettingsProblem> problems;
    const GateSettings settings = ParseGateSettings(std::string("window = 90\n") + c.line + "\n", &problems);
    // Must be an ASSERT, as problems[0] is read next; a failure ends the test with the remaining
    // cases unrun.
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0].line, 2) << c.line;
    EXPECT_EQ(problems[0].why, c.why);
    EXPECT_EQ(settings.limit, 3) << c.line;
    EXPECT_EQ(settings.windowSeconds, 90) << c.line;
    EXPECT_EQ(settings.banSeconds, 1800) << c.line;
    EXPECT_EQ(settings.silenceSeconds, 0) << c.line;
  }
}

}  // namespace
}  // namespace formats

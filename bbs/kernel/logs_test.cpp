/*
 * Drives the sysop's log commands with scripted keys, then checks both the text the caller saw and
 * the files left in the site. The fixture fills the three logs with earlier entries and queues the
 * key that leads from the main menu to the sysop menu. Each test queues keys with Type, runs the
 * board until it waits at a prompt again, and looks up the text that followed a key with After.
 * Files and key numbers carry over from one run to the next within a test, so the blocks of the
 * long test depend on their order.
 */
#include "bbs/kernel/logs.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/steps.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kSysopPrompt;

const std::string kAnyKey = "Press any key to Continue.....";
const std::string kEarlierActivity = "01-01-2020 10:00:00 Logon EARLIER CALLER\r\n";
const std::string kEarlierNewUsers = "01-01-2020 10:00:05*EARLIER CALLER*555-000-1111\r\n";
// Two entries of three lines each, in the order name, logon, logoff.
const std::string kEarlierCallers =
    "FIRSTLOG TODAY\r\n00:00:00\r\n00:00:00\r\nEARLIER CALLER\r\n10:00:00\r\n10:05:00\r\n";

// A whole log of one stamped line with this event.
bool OneStampedLine(const std::string& log, const std::string& event) {
  // The match must cover the whole log, so a second line or a leftover from the old file fails it.
  // The event becomes part of the pattern, so it must hold no regex special characters.
  return std::regex_match(log, std::regex(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)" + event + "\r\n"));
}

class SysopLogs : public ::testing::Test {
 protected:
  explicit SysopLogs(int level = 6000) {
    session_.LogOn(session_.AddUser("THE OPERATOR", "MASTER", level));
    session_.site().Write("ACTIVITY.LOG", kEarlierActivity);
    session_.site().Write("NEWUSER.LOG", kEarlierNewUsers);
    session_.site().Write("KORVOLOG.DAT", kEarlierCallers);
    session_.NextCall();  // the logs open as they are now
    session_.LogOn(1);
    // Queued as key 0, so the first key a test types gets number 1. It is used up only by a run
    // that starts at MainMenu.
    Type("+", kMenuPrompt);
  }
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    // Returns the key's number from before the count goes up, which is what After expects. Typing
    // straight through the script would put the two out of step.
    return typed_++;
  }
  std::string After(std::size_t typing) { return session_.script().CallerAfter(typing); }
  std::string Read(const std::string& name) const { return session_.site().Read(name); }

  BoardSession session_;
  std::size_t typed_ = 0;
};

TEST_F(SysopLogs, TheMasterSysopShowsAndResetsThem) {
  const std::size_t dump = Type("*", kSysopPrompt);
  Type("x", kAnyKey);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller();
  // The whole log, this call's entry into the menu included.
  const std::string log = Read("ACTIVITY.LOG");
  ASSERT_TRUE(log.starts_with(kEarlierActivity)) << log;
  std::string lines;
  // Rebuilds the log as the caller sees it: each CR LF of the file becomes kLine, and `end + 2`
  // steps over those two bytes.
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines += log.substr(at, end - at) + kLine;
  }
  // The text after a key stops where the next key is typed, so this one ends at the any-key prompt
  // that "x" answers.
  EXPECT_EQ(After(dump), "Show A/Log" + kLine + " " + kLine + "Dumping Activity Log......." + kLine + lines + " " +
                             kLine + "End of Activity Log Display" + kLine + kAnyKey);
  EXPECT_EQ(doubles::ActivityEvents(log).back(), " Sysop ENTERED his Menu");

  const std::size_t kill = Type("#", kSysopPrompt);
  // Shows the log again in the same run, which proves that the reopened log takes lines and that
  // the old ones are gone.
  const std::size_t fresh = Type("*", kSysopPrompt);
  Type("x", kAnyKey);
  const std::size_t newUsers = Type("n", kSysopPrompt);
  Type("z", kSysopPrompt);
  const std::size_t keep = Type("n", "Are You Sure (Y/N) ? ");
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt) << session_.script().Caller();
  EXPECT_TRUE(After(kill).starts_with("Kill A/Log" + kLine + "Old Log Deleted, New Log Opened !" + kLine));
  EXPECT_TRUE(Has(After(fresh), " Start of New Log" + kLine));
  EXPECT_FALSE(Has(After(fresh), "EARLIER CALLER"));
  // The tail of the expected text is cut from the output itself, from the first "+===" on. The
  // menu that follows is therefore not checked here, while everything before it must match
  // exactly.
  EXPECT_EQ(After(newUsers), "NewUsers" + kLine + " " + kLine + "Displaying New User Log" + kLine +
                                 "01-01-2020 10:00:05*EARLIER CALLER*555-000-1111" + kLine + " " + kLine +
                                 "End of New User Log" + kLine + After(newUsers).substr(After(newUsers).find("+===")));
  // These lines end in an empty one of their own.
  EXPECT_TRUE(After(keep).starts_with("No \r\n" + kLine));
  EXPECT_EQ(Read("NEWUSER.LOG"), kEarlierNewUsers);

  Type("z", kSysopPrompt);
  const std::size_t zap = Type("y", "Are You Sure (Y/N) ? ");
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt) << session_.script().Caller();
  EXPECT_TRUE(After(zap).starts_with("Yes\r\n" + kLine + " \r\n" + kLine +
                                         "Old User Log Deleted, New Log Started !\r\n" + kLine));
  EXPECT_TRUE(OneStampedLine(Read("NEWUSER.LOG"), " Start of New User Log")) << Read("NEWUSER.LOG");

  // The callers list: N keeps it, any other key but Y resets it without a
  // word, Y resets it with one.
  const std::regex waiting("WAITING FIRSTCALL\r\n(\\d\\d:\\d\\d:\\d\\d)\r\n\\1\r\n");
  // The event " Sysop Reset Daily Log" is written for each "l" whatever the answer, so the three
  // questions below give the three events expected at the end, the one answered N included.
  Type("l", kSysopPrompt);
  const std::size_t no = Type("n", "Are you sure (Y/N) ? ");
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt);
  EXPECT_TRUE(After(no).starts_with("No" + kLine));
  EXPECT_EQ(Read("KORVOLOG.DAT"), kEarlierCallers);
  Type("l", kSysopPrompt);
  const std::size_t other = Type("x", "Are you sure (Y/N) ? ");
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt);
  EXPECT_FALSE(After(other).starts_with("Yes"));
  EXPECT_FALSE(After(other).starts_with("No"));
  // The back-reference in `waiting` wants the same time twice, and the full match leaves no room
  // for the earlier callers.
  EXPECT_TRUE(std::regex_match(Read("KORVOLOG.DAT"), waiting)) << Read("KORVOLOG.DAT");
  // Puts the earlier callers back, since the list already matches `waiting` and a Y that did
  // nothing would pass unseen.
  session_.site().Write("KORVOLOG.DAT", kEarlierCallers);
  Type("l", kSysopPrompt);
  const std::size_t yes = Type("y", "Are you sure (Y/N) ? ");
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt);
  EXPECT_TRUE(After(yes).starts_with("Yes" + kLine));
  EXPECT_TRUE(std::regex_match(Read("KORVOLOG.DAT"), waiting)) << Read("KORVOLOG.DAT");
  // The new activity log goes on from its first line.
  EXPECT_EQ(doubles::ActivityEvents(Read("ACTIVITY.LOG")),
            (std::vector<std::string>{" Start of New Log", " Sysop Reset Daily Log", " Sysop Reset Daily Log",
                                      " Sysop Reset Daily Log"}));
}

class AssistantSysopLogs : public SysopLogs {
 protected:
  // Level 5000 equals kSysopLevel, enough to enter the sysop menu, but it is below the 6000 that
  // the other fixture uses.
  AssistantSysopLogs() : SysopLogs(5000) {}
};

TEST_F(AssistantSysopLogs, MayNotShellOrTouchTheActivityLog) {
  const std::size_t shell = Type("s", kSysopPrompt);
  const std::size_t show = Type("*", kSysopPrompt);
  const std::size_t kill = Type("#", kSysopPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller();
  EXPECT_TRUE(After(shell).starts_with("Master Only" + kLine + "Repeat" + kLine));
  for (std::size_t typing : {show, kill}) {
    EXPECT_TRUE(After(typing).starts_with("Repeat" + kLine)) << After(typing);
    EXPECT_FALSE(Has(After(typing), "Dumping"));
    EXPECT_FALSE(Has(After(typing), "Deleted"));
  }
  const std::string log = Read("ACTIVITY.LOG");
  // Shows that "#" deleted nothing, and makes sure the log is long enough for the substr below,
  // which throws when its start lies past the end.
  ASSERT_TRUE(log.starts_with(kEarlierActivity));
  // With the earlier line cut off, only this call's events remain: the refused shell is logged,
  // the refused "*" and "#" are not.
  EXPECT_EQ(doubles::ActivityEvents(log.substr(kEarlierActivity.size())),
            (std::vector<std::string>{" Sysop ENTERED his Menu", " AsstSysop Attempted Shell"}));
}

}  // namespace
}  // namespace bbs

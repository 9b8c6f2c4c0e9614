#include "bbs/menus/sysop_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/kernel/current_user.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kSysopPrompt;

const std::string kScreen = "=== THE SYSOP MENU SCREEN ===";

// What follows "Repeat": the menu screen, then the prompt.
bool RepeatsWithScreen(const std::string& shown) {
  const std::size_t at = shown.find("Repeat" + kLine);
  return at != std::string::npos && shown.substr(at + 6 + kLine.size()).starts_with(kScreen + kLine) &&
         Has(shown, kSysopPrompt);
}

class SysopSwitches : public ::testing::TestWithParam<int> {};

TEST_P(SysopSwitches, RepeatTheMenuAndGoBack) {
  const int level = GetParam();
  BoardSession session;
  session.site().Write("SYSMENU.TXT", kScreen + "\r\n");
  session.LogOn(session.AddUser("THE OPERATOR", "MASTER", level));
  auto& script = session.script();
  std::vector<std::string> typed;
  auto type = [&](const std::string& keys, const std::string& after) {
    script.Type(keys, after);
    typed.push_back(keys);
    return typed.size() - 1;
  };
  const std::size_t enter = type("+", kMenuPrompt);
  const std::size_t timerOff = type("x", kSysopPrompt);
  const std::size_t timerOn = type("x", kSysopPrompt);
  const std::size_t pageOff = type("p", kSysopPrompt);
  const std::size_t feedsOff = type("f", kSysopPrompt);
  const std::size_t feedsOn = type("f", kSysopPrompt);
  const std::size_t viewDir = type("v", kSysopPrompt);
  const std::size_t afterDir = type("x", "Press any key to continue .....");
  const std::size_t shell = level == 5000 ? type("s", kSysopPrompt) : 0;
  const std::size_t empty = type("\r", kSysopPrompt);
  const std::size_t oldUsers = type("o", kSysopPrompt);
  type("\r", "after <MM-DD-YYYY>, Enter Date => ");
  const std::size_t exit = type("r", kSysopPrompt);
  const std::size_t page = type("p", kMenuPrompt);
  type("x", kMenuPrompt);
  const std::size_t expertEnter = type("+", kMenuPrompt);
  const std::size_t expertTimer = type("x", kSysopPrompt);
  const std::size_t question = type("?", kSysopPrompt);
  const std::size_t noCommand = type("j", kSysopPrompt);
  type("r", kSysopPrompt);
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << script.Caller();

  EXPECT_TRUE(Has(script.CallerAfter(enter), kScreen));
  EXPECT_TRUE(script.CallerAfter(timerOff).starts_with("Tog/Timer" + kLine + " " + kLine +
                                                       "Auto Resume now DeActivated.." + kLine));
  EXPECT_TRUE(RepeatsWithScreen(script.CallerAfter(timerOff)));
  EXPECT_TRUE(script.CallerAfter(timerOn).starts_with("Tog/Timer" + kLine + " " + kLine +
                                                      "Auto Resume now ACTIVATED...." + kLine));
  EXPECT_TRUE(script.CallerAfter(pageOff).starts_with("Page Off " + kLine + " " + kLine + "Page Disabled" + kLine));
  EXPECT_TRUE(RepeatsWithScreen(script.CallerAfter(pageOff)));
  // Line feeds off: every line the caller gets ends in CRs alone.
  EXPECT_TRUE(script.CallerAfter(feedsOff).starts_with("Tog <CRLF>" + kLine + " \r\r\rLinefeeds OFF\r\r\r"));
  EXPECT_TRUE(script.CallerAfter(feedsOn).starts_with("Tog <CRLF>\r\r\r \r\r\n\rLinefeeds ON" + kLine));
  // The local directory goes to the local screen only.
  EXPECT_TRUE(script.CallerAfter(viewDir).starts_with("View DIR Lcl"));
  EXPECT_FALSE(Has(script.CallerAfter(viewDir), "KORVO"));
  EXPECT_TRUE(Has(script.Local(), "KORVOUSR.HDR") || Has(script.Local(), "KORVOMSG.HDR"));
  EXPECT_TRUE(RepeatsWithScreen(script.CallerAfter(afterDir)));
  EXPECT_FALSE(Has(script.CallerAfter(afterDir), "KORVO"));
  if (level == 5000) {
    EXPECT_TRUE(script.CallerAfter(shell).starts_with("Master Only" + kLine + "Repeat" + kLine));
  }
  // An empty reply: the prompt again, without the menu screen.
  EXPECT_FALSE(Has(script.CallerAfter(empty), kScreen));
  EXPECT_TRUE(Has(script.CallerAfter(empty), kSysopPrompt));
  // "O" is not listed but works.
  EXPECT_TRUE(script.CallerAfter(oldUsers).starts_with("Del Old User" + kLine + " " + kLine +
                                                           "Delete Users who havent Logged on" + kLine));
  EXPECT_TRUE(script.CallerAfter(exit).starts_with("EXIT/MAIN" + kLine));
  // Paging is off for the rest of the call: refused at once, without a ring.
  EXPECT_TRUE(script.CallerAfter(page).starts_with("Page Sysop" + kLine + " " + kLine +
                                                   "Please Wait a moment for Sysop to Reply  !\r\n\r\r\n\r" + " " +
                                                   kLine + "SORRY, Sysop Not Available today..........\r\n"));
  // In expert mode the menu screen is left out, but "?" shows it.
  EXPECT_FALSE(Has(script.CallerAfter(expertEnter), kScreen));
  EXPECT_TRUE(Has(script.CallerAfter(expertTimer), "Repeat" + kLine));
  EXPECT_FALSE(Has(script.CallerAfter(expertTimer), kScreen));
  EXPECT_TRUE(script.CallerAfter(question).starts_with("Menu" + kLine + kScreen + kLine));
  EXPECT_TRUE(script.CallerAfter(noCommand).starts_with("Repeat" + kLine));
  EXPECT_FALSE(Has(script.CallerAfter(noCommand), kScreen));

  const std::string log = session.site().Read("ACTIVITY.LOG");
  // Each line: the date, a space, the time, then the event.
  std::vector<std::string> events;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    events.push_back(log.substr(at + 19, end - at - 19));
  }
  std::vector<std::string> expected{" Sysop ENTERED his Menu"};
  if (level == 5000) expected.push_back(" AsstSysop Attempted Shell");
  for (const char* event : {" Sysop Delete OLD Users", " User Paged Sysop", " Sysop ENTERED his Menu"}) {
    expected.push_back(event);
  }
  EXPECT_EQ(events, expected) << log;
}

INSTANTIATE_TEST_SUITE_P(Levels, SysopSwitches, ::testing::Values(5000, 6000));

}  // namespace
}  // namespace bbs

namespace bbs {
namespace {

// The console operator takes a remote call over with F1: the caller gets
// nothing from the sysop menu, the operator may edit any user, what he
// types as a password shows as stars, and "R" or an aborted "G" gives the
// call back, with paging as he left it.
TEST(TakeOver, F1TakesTheCallOverUntilR) {
  BoardSession session;
  session.AddUser("THE OPERATOR", "MASTER", 6000);
  session.LogOn(session.AddUser("JOE CALLER", "PW", 100));
  session.AddUser("ANN OTHER", "OLD", 100);
  const std::string fields = "Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => ";
  auto& script = session.script();
  const std::string f1("\0\x3B", 2);
  script.Press(f1, kMenuPrompt);
  script.Press("p", kSysopPrompt);
  script.Press("u", kSysopPrompt);
  script.Press("ann other\r", "User Name => ");
  script.Press("1", fields);
  script.Press("fresh\r", "New Password => ");
  script.Press("s", fields);
  const std::size_t giveBack = 7;
  script.Press("r", kSysopPrompt);
  script.Type("p", kMenuPrompt);
  script.Press(f1, kMenuPrompt);
  script.Press("g", kSysopPrompt);
  const std::size_t abort = 11;
  script.Press("a", "(N)o-log me off, (A)bort Logoff => ");
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << script.Local();

  const std::string taken = script.CallerAfter(0);
  const std::size_t prompt = taken.find(kMenuPrompt);
  ASSERT_NE(prompt, std::string::npos) << taken;
  EXPECT_EQ(taken.substr(prompt + kMenuPrompt.size()), "Please wait a moment....Sysop using system" + kLine);
  for (std::size_t typing = 1; typing < giveBack; ++typing) {
    EXPECT_EQ(script.CallerAfter(typing), "") << typing;
  }
  EXPECT_FALSE(Has(taken, "S-Menu"));
  // The local echo: each key, then the input mark.
  EXPECT_TRUE(Has(script.Local(), "New Password => \xB2\x1D*\xB2\x1D*\xB2\x1D*\xB2\x1D*\xB2\x1D*\xB2\x1D \r"));
  EXPECT_FALSE(Has(script.Local(), "fresh"));
  EXPECT_EQ(script.StatusLine(), "\xB3 CHAT Mode Disabled") ;
  EXPECT_TRUE(Has(script.CallerAfter(giveBack), kMenuPrompt));
  EXPECT_TRUE(Has(script.CallerAfter(giveBack + 1), "SORRY, Sysop Not Available today.........."));
  // The log-off question goes to the caller: the call is his again.
  const std::string question = script.CallerAfter(abort);
  EXPECT_TRUE(Has(question, "(A)bort Logoff => "));
  EXPECT_TRUE(Has(question.substr(question.find("(A)bort Logoff => ")), kMenuPrompt));
  const formats::UserRecord edited = formats::DecodeUserRecord(
      session.site().Read("KORVOUSR.HDR").substr(2 * formats::kUserRecordLength, formats::kUserRecordLength));
  EXPECT_EQ(edited.password, "FRESH     ");
  EXPECT_EQ(USER.UNM.substr(0, 10), "JOE CALLER");
  EXPECT_EQ(USER.USL, 100);
}

}  // namespace
}  // namespace bbs

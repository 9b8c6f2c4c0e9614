#include "bbs/kernel/output.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/return_points.h"
#include "bbs/users/logon.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kPagePrompt = "==(S)top==(N)onstop==(P)ause==(CR)/Cont==";
const std::string kColourQuestion = "Use ANSI Color ? ";

// A sign-on screen of `count` numbered lines.
void NumberedSignOn(BoardSession& session, int count) {
  std::string screen;
  for (int n = 1; n <= count; ++n) screen += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  session.site().Write("SIGNON.TXT", screen);
}

std::string After(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos ? "" : text.substr(at + mark.size());
}

TEST(CallerOutput, EveryLineEndsInCrAndTheParagraphsInCrLf) {
  BoardSession session;
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  // Text, CR, then the line end: CR as sent, CR LF and CR; a line ending
  // a paragraph carries its own CR LF in front.
  EXPECT_NE(caller.find("*************K*B*B*S**V*4.5************\r\r\n\r"), std::string::npos);
  EXPECT_NE(caller.find("Last Logon was: FIRSTLOG TODAY\r\n\r\r\n\r"), std::string::npos);
}

TEST(CallerOutput, LineFeedsOffLeaveCrAlone) {
  BoardSession session;
  session.LogOn(session.AddUser("THE OPERATOR", "PW", 6000));
  session.script().Type("+", "]=> ");
  session.script().Type("f", "]=> ");
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  EXPECT_EQ(After(session.script().Caller(), "Linefeeds OFF").rfind("\r\r\rRepeat\r\r\r", 0), 0u)
      << session.script().Caller();
}

TEST(CallerOutput, AScreenPausesEvery24Lines) {
  BoardSession session;
  NumberedSignOn(session, 50);
  session.script().Type("\r", kPagePrompt);
  session.script().Type("\r", kPagePrompt);
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  const std::size_t first = caller.find(kPagePrompt);
  const std::size_t second = caller.find(kPagePrompt, first + 1);
  ASSERT_NE(second, std::string::npos) << caller;
  const std::string page1 = caller.substr(0, first);
  const std::string page2 = caller.substr(first, second - first);
  EXPECT_NE(page1.find("Line 24\r"), std::string::npos);
  EXPECT_EQ(page1.find("Line 25"), std::string::npos);
  EXPECT_NE(page2.find("Line 25\r"), std::string::npos);
  EXPECT_NE(page2.find("Line 48\r"), std::string::npos);
  EXPECT_EQ(page2.find("Line 49"), std::string::npos);
  EXPECT_NE(caller.find("Line 50\r", second), std::string::npos);
  EXPECT_NE(caller.find(kColourQuestion, second), std::string::npos);
}

TEST(CallerOutput, NonStopShowsAnEmptyLineAndDropsLaterPauses) {
  BoardSession session;
  NumberedSignOn(session, 50);
  session.script().Type("\rN", kPagePrompt);  // continue, then non-stop during line 25
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string rest = After(session.script().Caller(), kPagePrompt);
  EXPECT_EQ(rest.find(kPagePrompt), std::string::npos);
  // Line 25 without its own line end, then the empty line with one.
  EXPECT_NE(rest.find("Line 25\r\r\r\n\rLine 26"), std::string::npos) << rest;
  EXPECT_NE(rest.find("Line 50"), std::string::npos);
  EXPECT_NE(rest.find(kColourQuestion), std::string::npos);
}

TEST(CallerOutput, PHoldsAListingUntilAKey) {
  BoardSession session;
  NumberedSignOn(session, 50);
  session.script().Type("\rP", kPagePrompt);
  // The script ends there: the board waits in the pause after line 25.
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string rest = After(session.script().Caller(), kPagePrompt);
  EXPECT_NE(rest.find("Line 25\r"), std::string::npos);
  EXPECT_EQ(rest.find("Line 26"), std::string::npos) << rest;
}

TEST(CallerOutput, TheKeyAfterAPauseOnlyContinuesAndASpaceStops) {
  BoardSession session;
  NumberedSignOn(session, 50);
  session.script().Type("\rP", kPagePrompt);
  session.script().Type(" ", "Line 25\r");
  session.script().Type(" ", "Line 26\r");
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string rest = After(session.script().Caller(), kPagePrompt);
  EXPECT_NE(rest.find("Line 26\r"), std::string::npos);
  EXPECT_EQ(rest.find("Line 50"), std::string::npos) << rest;
  EXPECT_NE(rest.find(kColourQuestion), std::string::npos);
}

}  // namespace
}  // namespace bbs

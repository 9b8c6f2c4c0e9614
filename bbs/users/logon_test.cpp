// The caller's side of the sign-on and the logon: how every line ends, how
// a screen pauses and stops, how typed lines and keys are taken, and how an
// idle caller is logged off.
#include "bbs/users/logon.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/return_points.h"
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



const std::string kNamePrompt = "Your Full Name -> ";
const std::string kTooLong = "Sorry, Keep under 30 Characters !";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(LineInput, WordWrapCarriesTheWordToTheNextLine) {
  BoardSession session;
  session.script().Type("n", kColourQuestion);
  // The 74th character inside a word: the word is erased and carried.
  session.script().Type(std::string(60, 'A') + " " + std::string(13, 'B'), kNamePrompt);
  session.script().Type("\r", kNamePrompt + std::string(13, 'B'));
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  EXPECT_EQ(Count(caller, "\b \b"), 13u);
  EXPECT_NE(caller.find(kTooLong), std::string::npos);
  EXPECT_NE(caller.find("No Record on File"), std::string::npos) << caller;
  EXPECT_NE(session.site().Read("ACTIVITY.LOG").find(" Logon " + std::string(13, 'B')),
            std::string::npos);
}

class FullLine : public ::testing::TestWithParam<std::string> {};

TEST_P(FullLine, EndsWithoutEnterAndCarriesNothing) {
  BoardSession session;
  session.script().Type("n", kColourQuestion);
  session.script().Type(GetParam(), kNamePrompt);
  session.script().Type("\r", kTooLong);  // nothing was carried: an empty name
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  EXPECT_NE(caller.find(kTooLong), std::string::npos) << caller;
  EXPECT_EQ(caller.find("\b \b"), std::string::npos);
  EXPECT_EQ(caller.find("No Record on File"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Typed, FullLine,
                         ::testing::Values(std::string(73, 'A') + " ",   // a space as the 74th ends it at once
                                           "AB D" + std::string(70, 'E'),  // no space from position 5 on
                                           std::string(71, 'C') + "\t"));  // a tab at 71 gives 75

TEST(LineInput, APasswordEchoesAsStarsAndBackspaceErases) {
  BoardSession session;
  session.AddUser("JOHN DOE", "SECRET", 100);
  session.script().Type("n", kColourQuestion);
  session.script().Type("john doe\r", kNamePrompt);
  session.script().Type("secrex\bt\r", "Your Password  -> ");
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string echo = session.script().Caller().substr(
      session.script().Caller().find("Your Password  -> ") + 18);
  EXPECT_EQ(echo.rfind("******\b \b*\r\n\r", 0), 0u) << echo;
  EXPECT_NE(echo.find("Press any key"), std::string::npos);
  EXPECT_EQ(session.script().Caller().find("secre"), std::string::npos);
  EXPECT_EQ(session.script().Local().find("secre"), std::string::npos);
  EXPECT_EQ(session.site().Read("ACTIVITY.LOG").find("SECRE"), std::string::npos);
}

TEST(OneKeyReply, KeysTypedBeforeTheQuestionAreDropped) {
  BoardSession session;
  std::string screen;
  for (int n = 1; n <= 30; ++n) screen += "Line " + std::to_string(n) + "\r\n";
  session.site().Write("SIGNON.TXT", screen);
  // Continue; six file lines and two more lines each take one key; the
  // rest was typed before the colour question and is dropped.
  session.script().Type("\r" + std::string(8, 'a') + std::string(40, 'y'),
                        "==(S)top==(N)onstop==(P)ause==(CR)/Cont==");
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  const std::size_t question = caller.find(kColourQuestion);
  ASSERT_NE(question, std::string::npos);
  EXPECT_EQ(caller.substr(question + kColourQuestion.size()), "") << "the board took a key";
}

// An idle caller: three unanswered lines end the call without a logon.
TEST(IdleCaller, ThreeUnansweredLinesLogTheCallerOff) {
  BoardSession session;
  session.script().Type("n", kColourQuestion);
  session.script().WaitOut();
  EXPECT_EQ(session.Run(SignOn).end, RunEnd::kRestart);
  const std::string& caller = session.script().Caller();
  EXPECT_EQ(Count(caller, "Please Respond before -<<AUTO LOGOFF>>-\a"), 3u) << caller;
  EXPECT_EQ(caller.find("Too Many Attempts"), std::string::npos);
  EXPECT_NE(session.site().Read("ACTIVITY.LOG").find(" No Response,then Auto-HangUp !"), std::string::npos);
}

// An unanswered key: the last warning, then the call ends as a hang-up.
TEST(IdleCaller, AnUnansweredKeyWarnsThenLogsOff) {
  BoardSession session;
  session.script().WaitOut();
  EXPECT_EQ(session.Run(SignOn).end, RunEnd::kRestart);
  const std::string& caller = session.script().Caller();
  const std::size_t warning = caller.find("Logoff in 60 Seconds UNLESS Key Pressed !\a");
  EXPECT_LT(caller.find(kColourQuestion), warning);
  EXPECT_NE(warning, std::string::npos) << caller;
  // The callers list: the setup's first entry (three lines), then the
  // hang-up call.
  const std::string callers = session.site().Read("KORVOLOG.DAT");
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = callers.find("\r\n", at) + 2;
  EXPECT_EQ(callers.substr(at, 13), "HANGUP CALL\r\n") << callers;
}

}  // namespace
}  // namespace bbs

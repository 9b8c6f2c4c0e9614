// The caller's side of the sign-on and the logon: how every line ends, how
// a screen pauses and stops, how typed lines and keys are taken, and how an
// idle caller is logged off.
#include "bbs/users/logon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::After;
using doubles::Count;
using doubles::FileLine;
using doubles::kPagePrompt;

const std::string kColourQuestion = "Use ANSI Color ? ";

// A sign-on screen of `count` numbered lines.
void NumberedSignOn(BoardSession& session, int count) {
  std::string screen;
  for (int n = 1; n <= count; ++n) screen += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  session.site().Write("SIGNON.TXT", screen);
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

const std::string kPasswordPrompt = "Your Password  -> ";
const std::string kRecheck = "Recheck, Is your name spelled correctly ? ";
const std::string kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABC";  // exactly 30 characters
const std::string kViolation = "Security Violation #27: -<AUTO LOGOFF ACTIVATED>-\a";
const std::string kDenied = "Incorrect Password.....Access denied !\a";

class Logon : public ::testing::Test {
 protected:
  Logon() : session_(BoardSession::Who::kCaller, Sizes()) {
    session_.AddUser("JOHN DOE", "SECRET", 100);
    session_.AddUser(kLongName, "TENCHARSPW", 200);
    session_.AddUser("LOCKED OUT", "@GONE", 300);
  }
  static doubles::SiteOptions Sizes() {
    doubles::SiteOptions options;
    options.maxUsers = 5;
    return options;
  }
  void Name(const std::string& typed) { session_.script().Type(typed + "\r", kNamePrompt); }
  void Password(const std::string& typed) { session_.script().Type(typed + "\r", kPasswordPrompt); }
  bool Shown(const std::string& text) const {
    return const_cast<BoardSession&>(session_).script().Caller().find(text) != std::string::npos;
  }
  std::vector<std::string> Events() const { return doubles::ActivityEvents(session_.site()); }

  BoardSession session_;
};

TEST_F(Logon, ALowerCaseNameAndItsPasswordAfterWrongOnes) {
  session_.script().Type("n", kColourQuestion);
  Name("john doe");
  // Two wrong passwords and one too long to count, then the right one.
  for (const char* typed : {"wrong1", "abcdefghijk", "wrong2", "secret"}) Password(typed);
  session_.script().Type("x", "Press any key to continue .....");
  EXPECT_TRUE(session_.Run(SignOn).atPrompt);
  EXPECT_TRUE(Shown("You Have Security Level.......... [ 100 ]"));
  EXPECT_FALSE(Shown(kDenied));
  const std::vector<std::string> expected{" Logon JOHN DOE", " Password Used ******",
                                          " Password Used ******", " Password Used ******"};
  EXPECT_EQ(Events(), expected);
}

TEST_F(Logon, ThirtyCharactersAreANameAndTenAPassword) {
  session_.script().Type("n", kColourQuestion);
  Name(kLongName + "D");  // 31: refused, yet counted
  Name("abcdefghijklmnopqrstuvwxyz abc");
  Password("tencharspw");
  session_.script().Type("x", "Press any key to continue .....");
  EXPECT_TRUE(session_.Run(SignOn).atPrompt);
  EXPECT_TRUE(Shown("Sorry, Keep under 30 Characters !"));
  EXPECT_TRUE(Shown("You Have Security Level.......... [ 200 ]"));
  const std::vector<std::string> expected{" Logon " + kLongName, " Password Used **********"};
  EXPECT_EQ(Events(), expected);
}

TEST_F(Logon, ThreeNamesNotOnFileEndWithTooManyAttempts) {
  session_.script().Type("n", kColourQuestion);
  Name(kLongName + "D");  // refused, yet counted
  for (const char* name : {"my sysop", "nobody here"}) {  // SYSOP later in a name is allowed
    Name(name);
    session_.script().Type("n", kRecheck);
  }
  EXPECT_EQ(session_.Run(SignOn).end, RunEnd::kRestart);
  const std::string& caller = session_.script().Caller();
  const std::size_t tooMany = caller.find("Sorry..Too Many Attempts !");
  ASSERT_NE(tooMany, std::string::npos) << caller;
  EXPECT_EQ(caller.find(kNamePrompt, tooMany), std::string::npos);
  const std::vector<std::string> events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), " Logon MY SYSOP"), events.end());
  EXPECT_EQ(std::find(events.begin(), events.end(), " Attempted Logon as SYSOP"), events.end());
  EXPECT_EQ(FileLine(session_.site().Read("KORVOLOG.DAT"), 3), "HANGUP CALL");
  EXPECT_EQ(FileLine(session_.site().Read("KORVOCFG.DAT"), 11), " 2 ");
}

struct Violation {
  const char* name;
  std::vector<std::string> passwords;
  std::vector<std::string> events;
};

void PrintTo(const Violation& violation, std::ostream* out) { *out << '"' << violation.name << '"'; }

class Violations : public ::testing::TestWithParam<Violation> {};

// A security violation ends the call at once and leaves no trace: no user
// record, no callers-list entry, the same caller number.
TEST_P(Violations, EndTheCallWithoutATrace) {
  doubles::SiteOptions options;
  options.maxUsers = 5;
  BoardSession session(BoardSession::Who::kCaller, options);
  session.AddUser("JOHN DOE", "SECRET", 100);
  session.AddUser("LOCKED OUT", "@GONE", 300);
  const char* traced[] = {"KORVOUSR.HDR", "KORVOUSR.REF", "KORVOLOG.DAT", "KORVOCFG.DAT"};
  std::vector<std::string> before;
  for (const char* name : traced) before.push_back(session.site().Read(name));
  session.script().Type("n", kColourQuestion);
  session.script().Type(std::string(GetParam().name) + "\r", kNamePrompt);
  for (const std::string& typed : GetParam().passwords) session.script().Type(typed + "\r", kPasswordPrompt);
  EXPECT_EQ(session.Run(SignOn).end, RunEnd::kRestart);
  const std::string& caller = session.script().Caller();
  EXPECT_NE(caller.find(kViolation), std::string::npos) << caller;
  EXPECT_EQ(caller.find("Press any key"), std::string::npos);
  if (GetParam().passwords.empty()) EXPECT_EQ(caller.find(kPasswordPrompt), std::string::npos);
  else EXPECT_NE(caller.find(kDenied), std::string::npos);
  for (std::size_t i = 0; i < std::size(traced); ++i) {
    EXPECT_EQ(session.site().Read(traced[i]), before[i]) << traced[i];
  }
  EXPECT_EQ(doubles::ActivityEvents(session.site()), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, Violations,
    ::testing::Values(
        // Blanks around a name are dropped, so " sysop" is refused as well.
        Violation{"sysop", {}, {" Logon SYSOP", " Attempted Logon as SYSOP"}},
        Violation{"SYSOPX", {}, {" Logon SYSOPX", " Attempted Logon as SYSOP"}},
        Violation{"sysop jones", {}, {" Logon SYSOP JONES", " Attempted Logon as SYSOP"}},
        Violation{"  sysop", {}, {" Logon SYSOP", " Attempted Logon as SYSOP"}},
        Violation{"john doe",
                  {"wrong1", "wrong2", "wrong3"},
                  {" Logon JOHN DOE", " Password Used ******", " Password Used ******",
                   " Password Used ******"}},
        // A password beginning with "@" locks its user out at the first
        // try, even when typed as stored.
        Violation{"locked out", {"@gone"}, {" Logon LOCKED OUT", " Password Used *****"}}));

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

// The warnings count over the whole session: a caller who answers in
// between is still logged off at the third unanswered line.
TEST(IdleCaller, TheThirdUnansweredLineOfTheSessionLogsOff) {
  BoardSession session;
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", 100));
  const std::string menuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,Q,R,S,U,W,X,Y,? ]=> ";
  auto& script = session.script();
  for (int answered = 0; answered < 2; ++answered) {
    script.Type("u", menuPrompt);
    script.Pause(5999);  // the name to match: no answer
    script.Type("x", "Press any key to continue .....");
  }
  script.Type("u", menuPrompt);
  script.WaitOut();
  EXPECT_EQ(session.Run(MainMenu).end, RunEnd::kRestart);
  const std::string& caller = script.Caller();
  EXPECT_EQ(Count(caller, "Please Respond before -<<AUTO LOGOFF>>-\a"), 3u);
  EXPECT_EQ(Count(caller, "**** End Of List ****"), 2u);
  EXPECT_NE(caller.find("Good-Bye an 73's : JOHN DOE"), std::string::npos) << caller;
  EXPECT_EQ(caller.find(menuPrompt, caller.rfind("Please Respond")), std::string::npos);
}

}  // namespace
}  // namespace bbs

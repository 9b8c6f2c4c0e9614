#include "bbs/menus/main_menu.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/steps.h"
#include "formats/message_header.h"
#include "formats/user_record.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::After;
using doubles::kFilePrompt;
using doubles::kLine;
using doubles::kMenuPrompt;

const std::string kMenuScreen = "=== THE MAIN MENU SCREEN ===";
const std::string kLogoffQuestion = "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ";

// A session of JOHN DOE at `level`, with a menu screen and one joke.
class MenuCaller {
 public:
  explicit MenuCaller(int level) {
    session.site().Write("MENU.TXT", kMenuScreen + "\r\n");
    CALL.JOKE = {"", "THE ONLY JOKE"};  // as the start loads a JOKES.TXT of one line
    session.LogOn(session.AddUser("JOHN DOE", "SECRET", level));
  }
  // Types `keys` at the next main-menu prompt; returns its number.
  std::size_t Key(const std::string& keys, const std::string& after = kMenuPrompt) {
    session.script().Type(keys, after);
    return typed++;
  }
  // What the n-th typing brought, without the menu prompt line at its end.
  std::string Shown(std::size_t n) const {
    std::string shown = session_script().CallerAfter(n);
    const std::size_t prompt = shown.rfind(kMenuPrompt);
    // The prompt line: a bar, the time, a bar and the prompt itself.
    if (prompt != std::string::npos && prompt >= 10 && shown.size() == prompt + kMenuPrompt.size()) {
      shown.erase(prompt - 10);
    }
    return shown;
  }

  BoardSession session;

 private:
  const doubles::CallScript& session_script() const {
    return const_cast<BoardSession&>(session).script();
  }
  std::size_t typed = 0;
};

// The expert toggle goes back to the menu it was called from.
TEST(ExpertToggle, GoesBackToTheMenuItCameFrom) {
  BoardSession session;
  session.LogOn(session.AddUser("JOHN DOE", "PW", kFileAreaLevel));
  session.script().Type("f", kMenuPrompt);
  session.script().Type("x", kFilePrompt);
  session.script().Type("q", kFilePrompt);
  session.script().Type("x", kMenuPrompt);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  const std::string& caller = session.script().Caller();
  const std::string inFiles = After(caller, "Expert Menu now Activated....");
  EXPECT_LT(inFiles.find(kFilePrompt), inFiles.find(kMenuPrompt)) << caller;
  const std::string inMain = After(caller, "Regular Menu now Activated....");
  EXPECT_NE(inMain.find(kMenuPrompt), std::string::npos) << caller;
  EXPECT_EQ(inMain.find(kFilePrompt), std::string::npos);
}

// A local session: the sysop types at the console, the line gets nothing.
TEST(ExpertToggle, AtTheConsoleOnlyTheLocalScreenShowsIt) {
  BoardSession session(BoardSession::Who::kSysopAtConsole);
  session.LogOn(session.AddUser("SYSOP", "PW", kSysopRecordLevel));
  session.script().Press("x", kMenuPrompt);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  const std::string inMain = After(session.script().Local(), "Expert Menu now Activated....");
  EXPECT_NE(inMain.find(kMenuPrompt), std::string::npos) << session.script().Local();
  EXPECT_EQ(session.script().Caller(), "");
}

TEST(MainMenu, ALevel100CallerAtTheMenu) {
  MenuCaller caller(100);
  const std::size_t files = caller.Key("f");
  const std::size_t sysop = caller.Key("+");
  // The message commands show their echo word and, left at their first
  // question, come back to the menu.
  struct Command {
    const char* key;
    const char* echo;
    const char* question;
    const char* answer;
  };
  const Command commands[] = {
      {"e", "Enter Mail", "Subject of Message: or <CR> to Exit to Main => ", "\r"},
      {"r", "Read Mail", "<CR>=Quit => ", "\r"},
      {"d", "Delete Mail", "Message Number to delete => ", "\r"},
      {"n", "New Mail", "<CR>=Quit => ", "\r"},
      {"s", "Scan Mail", "Start Scan at Mssg # (or <CR>/Exit) => ", "\r"},
      {"m", "Mail Stats:", "Press any key to continue .....", "x"},
  };
  std::vector<std::pair<std::size_t, std::size_t>> asked;
  for (const Command& command : commands) {
    const std::size_t chosen = caller.Key(command.key);
    asked.emplace_back(chosen, caller.Key(command.answer, command.question));
  }
  const std::size_t expert = caller.Key("x");
  // Colour on and off again: still no menu screen.
  const std::size_t colourOn = caller.Key("c");
  const std::size_t colourOff = caller.Key("c");
  const std::size_t shownAgain = caller.Key("?");
  const std::size_t regular = caller.Key("x");
  const std::size_t logoff = caller.Key("g");
  const std::size_t abort = caller.Key("a", kLogoffQuestion);
  caller.Key("g");
  caller.Key("n", kLogoffQuestion);
  EXPECT_EQ(caller.session.Run(MainMenu).end, RunEnd::kRestart);

  EXPECT_EQ(caller.Shown(files), " \a" + kLine + "Sorry - File Access Denied, Contact Sysop via E-Mail\a" +
                                     kLine + "Try Again\a" + kLine);
  EXPECT_EQ(caller.Shown(sysop), "Try Again\a" + kLine);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    EXPECT_EQ(caller.Shown(asked[i].first).rfind(commands[i].echo, 0), 0u) << commands[i].key;
    EXPECT_NE(caller.Shown(asked[i].second).find(kMenuScreen), std::string::npos) << commands[i].key;
  }
  // Expert mode: no menu screen before the prompt, but "?" shows it.
  EXPECT_NE(caller.Shown(expert).find("Expert Menu now Activated...."), std::string::npos);
  EXPECT_EQ(caller.Shown(expert).find(kMenuScreen), std::string::npos);
  EXPECT_EQ(caller.Shown(colourOn).find(kMenuScreen), std::string::npos);
  EXPECT_EQ(caller.Shown(colourOff).find(kMenuScreen), std::string::npos);
  EXPECT_EQ(caller.Shown(shownAgain).rfind("Main Menu", 0), 0u);
  EXPECT_NE(caller.Shown(shownAgain).find(kMenuScreen), std::string::npos);
  EXPECT_NE(caller.Shown(regular).find("Regular Menu now Activated...."), std::string::npos);
  EXPECT_NE(caller.Shown(regular).find(kMenuScreen), std::string::npos);
  // The log-off question: anything but Y or N aborts.
  EXPECT_NE(caller.Shown(logoff).find(kLogoffQuestion), std::string::npos);
  EXPECT_EQ(caller.Shown(abort).rfind("Abort Logoff", 0), 0u);
  EXPECT_NE(caller.Shown(abort).find(kMenuScreen), std::string::npos);
  const std::vector<std::string> expected{
      " Violation UnAuth. Sysop Access", " Entered Mail Menu", " Read Mail", " User Deleted Message",
      " User Checked NEW Mssg", " User Scaned Messages", " User Read Mssg Stats", " GoodBy/SignOff"};
  EXPECT_EQ(doubles::ActivityEvents(caller.session.site()), expected);
}

TEST(MainMenu, ALevel2000CallerEntersTheFilesButNotTheSysopMenu) {
  MenuCaller caller(kFileAreaLevel);
  const std::size_t files = caller.Key("f");
  const std::size_t back = caller.Key("q", kFilePrompt);
  const std::size_t sysop = caller.Key("+");
  // A comment to the sysop, left at its first question, then the good-bye.
  caller.Key("g");
  caller.Key("y", kLogoffQuestion);
  const std::size_t left = caller.Key("\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
  EXPECT_EQ(caller.session.Run(MainMenu).end, RunEnd::kRestart);
  EXPECT_EQ(caller.Shown(files).rfind("Files", 0), 0u);
  EXPECT_NE(caller.Shown(back).find(kMenuScreen), std::string::npos);
  EXPECT_EQ(caller.Shown(sysop), "Try Again\a" + kLine);
  EXPECT_NE(caller.Shown(left).find("Good-Bye an 73's : JOHN DOE"), std::string::npos);
  const std::vector<std::string> expected{" Entered Files Menu", " Violation UnAuth. Sysop Access",
                                          " GoodBy/SignOff"};
  EXPECT_EQ(doubles::ActivityEvents(caller.session.site()), expected);
}

// "W" repeats the whole welcome and ends in the bulletin department, as a
// logon does, for a caller on the line and for the sysop at the console;
// Enter there leads on to the new-mail summary and the main menu.
TEST(RepeatWelcome, EndsInTheBulletinDepartmentThenTheMailSummary) {
  for (const auto who : {BoardSession::Who::kCaller, BoardSession::Who::kSysopAtConsole}) {
    BoardSession session(who);
    session.LogOn(session.AddUser("JOHN DOE", "PW", who == BoardSession::Who::kCaller ? 100 : kSysopRecordLevel));
    CALL.newMailDue = false;  // the logon's summary has run
    auto& script = session.script();
    const auto type = [&](const std::string& keys, const std::string& after) {
      who == BoardSession::Who::kCaller ? script.Type(keys, after) : script.Press(keys, after);
    };
    type("w", kMenuPrompt);
    for (int key = 0; key < 3; ++key) type("x", doubles::kAnyKey);
    type("\r", "What is your request? --->");
    type("x", doubles::kAnyKey);
    ASSERT_TRUE(session.Run(MainMenu).atPrompt) << session.script().Local();
    const std::string welcome = After(script.Local(), "Repeat Welcome");
    const std::size_t level = welcome.find("You Have Security Level..........");
    const std::size_t department = welcome.find("************ Bulletin Department ************");
    const std::size_t summary = welcome.find("Mail Waiting, Addressed to You :");
    const std::size_t menu = welcome.find(kMenuPrompt);
    ASSERT_NE(level, std::string::npos) << welcome;
    EXPECT_LT(level, department) << welcome;
    EXPECT_LT(department, summary) << welcome;
    EXPECT_LT(summary, menu) << welcome;
    EXPECT_FALSE(CALL.newMailDue);
  }
}

// The comment at the log-off is a message entry called by the log-off: once
// saved, the good-bye ends the call.
TEST(LogoffComment, TheSavedCommentLeadsToTheGoodbye) {
  BoardSession session;
  session.AddUser("SYSOP", "PW", kSysopRecordLevel);
  session.LogOn(session.AddUser("JOHN DOE", "PW", 20));
  session.script().Type("g", kMenuPrompt);
  session.script().Type("y", "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ");
  session.script().Type("0\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
  session.script().Type("Thanks.\r", "  1>");
  session.script().Type("\r", "  2>");
  session.script().Type("s", "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
  EXPECT_EQ(session.Run(MainMenu).end, RunEnd::kRestart);
  const std::string rest = After(session.script().Caller(), "Message saved");
  EXPECT_NE(rest.find("Good-Bye an 73's : JOHN DOE"), std::string::npos) << session.script().Caller();
  // The run has ended and closed the files: the header as stored.
  const formats::MessageHeader stored =
      formats::DecodeMessageHeader(session.site().Read("KORVOMSG.HDR"));
  EXPECT_EQ(stored.to.substr(0, 5), "SYSOP");
  EXPECT_EQ(stored.subject.substr(0, 7), "Comment");
}

}  // namespace
}  // namespace bbs

namespace bbs {
namespace {

// Moves the session's clock on to the next 10:00 and starts a call there,
// so that no step of a long call passes midnight.
void CallAtTen(doubles::BoardSession& session) {
  const std::time_t now = session.clock().WallTime();
  std::tm local{};
  localtime_r(&now, &local);
  const int secondsOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  session.clock().Tick(std::chrono::seconds((10 * 3600 - secondsOfDay + 86400) % 86400));
  session.NextCall();
  session.site().Write("MENU.TXT", kMenuScreen + "\r\n");
  CALL.JOKE = {"", "THE ONLY JOKE"};
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", 100));
}

// A key at the menu after `minutes` more of the call; what it brought.
std::string KeyAfter(doubles::BoardSession& session, int minutes, doubles::Outcome* outcome = nullptr) {
  session.clock().Tick(std::chrono::minutes(minutes));
  const std::size_t from = session.script().Caller().size();
  session.script().Type("c");
  const doubles::Outcome ran = session.Run(MainMenuPrompt);
  if (outcome != nullptr) *outcome = ran;
  return session.script().Caller().substr(from);
}

TEST(TimeLimit, WarnsAtFourMinutesLeftAndEndsTheCallAtNone) {
  BoardSession session(BoardSession::Who::kCaller, doubles::SiteOptions{.maxMinutes = 30});
  CallAtTen(session);
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << session.script().Caller();
  EXPECT_EQ(session.script().Caller().find("remaining"), std::string::npos);
  EXPECT_EQ(KeyAfter(session, 20).find("remaining"), std::string::npos);
  const std::string warned = KeyAfter(session, 6);
  const std::size_t warning = warned.find("You have 4 minutes remaining.\r\n" + kLine);
  ASSERT_NE(warning, std::string::npos) << warned;
  // After the menu screen and the joke, before the prompt.
  EXPECT_LT(warned.find(kMenuScreen), warned.find("THE ONLY JOKE"));
  EXPECT_LT(warned.find("THE ONLY JOKE"), warning);
  EXPECT_NE(warned.find(kMenuPrompt, warning), std::string::npos);
  doubles::Outcome outcome;
  const std::string ended = KeyAfter(session, 4, &outcome);
  EXPECT_EQ(outcome.end, RunEnd::kRestart);
  EXPECT_NE(ended.find("Sorry, You have used up all of your time" + kLine), std::string::npos) << ended;
  EXPECT_NE(ended.find("Good-Bye an 73's : JOHN DOE"), std::string::npos);
  EXPECT_EQ(ended.find(kMenuPrompt, ended.find("Sorry")), std::string::npos);
  EXPECT_EQ(doubles::ActivityEvents(session.site()).back(), " GoodBy/SignOff");
  const formats::UserRecord stored = formats::DecodeUserRecord(
      session.site().Read("KORVOUSR.HDR").substr(0, formats::kUserRecordLength));
  EXPECT_EQ(stored.lastTime.substr(0, 4), "10:3") << stored.lastTime;
}

TEST(TimeLimit, NoneWhenTheLimitIsZero) {
  BoardSession session(BoardSession::Who::kCaller, doubles::SiteOptions{.maxMinutes = 0});
  CallAtTen(session);
  ASSERT_TRUE(session.Run(MainMenu).atPrompt);
  doubles::Outcome outcome;
  const std::string shown = KeyAfter(session, 626, &outcome);
  EXPECT_TRUE(outcome.atPrompt);
  EXPECT_EQ(shown.find("remaining"), std::string::npos);
  EXPECT_EQ(shown.find("used up"), std::string::npos);
  EXPECT_NE(shown.find(kMenuPrompt), std::string::npos);
}

}  // namespace
}  // namespace bbs

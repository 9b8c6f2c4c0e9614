// Paging the sysop and the chat, in-process: the twenty rings of an
// unanswered page, a console key during them, the line that ends a chat,
// and F4 and F7 from the console.
#include "bbs/menus/chat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kMenuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,R,S,U,W,X,Y,? ]=> ";
const std::string kLine = "\r\r\n\r";
const std::string kChatOpens = "Sysop ENTERING CHAT Mode...!\r\n";
// What the console types for F7 (its own tests show the translation).
const std::string kF7 = "Bye.\r";

// The events of the activity log, after the date and time of each line.
std::vector<std::string> Events(const std::string& log) {
  std::vector<std::string> events;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    events.push_back(log.substr(at + 19, end - at - 19));
  }
  return events;
}

std::string After(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos ? "" : text.substr(at + mark.size());
}

class Page : public ::testing::Test {
 protected:
  Page() {
    session_.LogOn(session_.AddUser("JOE CALLER", "PW", 100));
    ClrTheScreenAnReSetStatusBar();  // as the logon leaves the console
  }
  doubles::CallScript& script() { return session_.script(); }
  BoardSession session_;
};

TEST_F(Page, UnansweredRingsTwentyTimesAndMarksTheStatusLine) {
  script().Type("p", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string shown = script().CallerAfter(0);
  ASSERT_EQ(shown.rfind("Page Sysop" + kLine + " " + kLine + "Please Wait a moment for Sysop to Reply  !\r\n" + kLine, 0),
            0u)
      << shown;
  EXPECT_EQ(After(shown, "Reply  !\r\n" + kLine).rfind(std::string(20, '.') + " " + kLine +
                                                            "Sorry, SYSOP not available, try later,  or" + kLine +
                                                            "you may leave him a message in the PRIVATE" + kLine +
                                                            "Conference Area.\r\n",
                                                        0),
            0u)
      << shown;
  EXPECT_TRUE(shown.ends_with(kMenuPrompt));
  // Twenty rings of the tone and its rest, each a bell on the console.
  EXPECT_GE(session_.clock().Elapsed(), std::chrono::milliseconds(20 * (667 + 250)));
  EXPECT_LT(session_.clock().Elapsed(), std::chrono::milliseconds(21 * (667 + 250)));
  const std::string status = script().Screen().RowText(25);
  EXPECT_EQ(status.substr(64, 14), "CHAT REQUESTED") << status;
  EXPECT_EQ(status.rfind("Sec = 100  \xB3", 0), 0u) << status;
  EXPECT_EQ(Events(session_.site().Read("ACTIVITY.LOG")).back(), " User Paged Sysop");
}

TEST_F(Page, RefusedAtOnceWhenTheSysopTurnedPagingOff) {
  CALL.PAGEON = "N";
  script().Type("p", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string shown = script().CallerAfter(0);
  EXPECT_NE(shown.find("Please Wait a moment for Sysop to Reply  !\r\n" + kLine + " " + kLine +
                       "SORRY, Sysop Not Available today..........\r\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find('.' + std::string(".")), shown.find("..........")) << "no rings: " << shown;
  EXPECT_LT(session_.clock().Elapsed(), std::chrono::milliseconds(667));
}

// A console key during the rings opens the chat; both sides type, and only
// a line holding "Bye." (so written) ends it.
TEST_F(Page, AConsoleKeyStartsTheChatAndOnlyByeWithACapitalEndsIt) {
  script().Type("p", kMenuPrompt);
  script().Press("x", "\a\a\a\a");  // in the fourth ring, after three
  // Each line once the chat waits for the next one.
  script().Type("hello from the caller\r");
  script().Press("hello from the sysop\r");
  script().Type("lower case bye. goes on\r");
  script().Type("BYE. neither\r");
  script().Type("so Bye. now\r");
  const doubles::Outcome outcome = session_.Run(MainMenu);
  ASSERT_TRUE(outcome.atPrompt) << outcome.stalledOn << "\n" << script().Caller();

  const std::string& shown = script().Caller();
  const std::string rings = After(shown, "Reply  !\r\n" + kLine);
  EXPECT_TRUE(std::regex_search(rings, std::regex("^\\.{3,19}Sysop ENTERING CHAT Mode"))) << rings;
  EXPECT_EQ(rings.find("Sorry, SYSOP not available"), std::string::npos);
  for (const std::string line : {"hello from the caller", "hello from the sysop", "lower case bye. goes on",
                                 "BYE. neither", "so Bye. now"}) {
    EXPECT_NE(shown.find(line + "\r\n\r"), std::string::npos) << line;
  }
  const std::string afterBye = After(shown, "so Bye. now\r\n\r");
  EXPECT_TRUE(afterBye.ends_with(kMenuPrompt)) << afterBye;
  EXPECT_EQ(afterBye.find("Try Again"), std::string::npos);
  EXPECT_EQ(After(shown, kChatOpens).find(kMenuPrompt), After(shown, kChatOpens).rfind(kMenuPrompt))
      << "one menu prompt after the chat, at its end";
  const std::vector<std::string> events = Events(session_.site().Read("ACTIVITY.LOG"));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{" User Paged Sysop", " Chat Finished"}));
}

// F4 leaves whatever runs (here today's callers, paused after a page) for
// the chat; F7 types its last line, and the menu follows, not the list.
TEST_F(Page, F4LeavesAListingForTheChatAndF7EndsIt) {
  std::string callers;
  for (int n = 1; n <= 30; ++n) callers += "CALLER " + std::to_string(n) + "\r\n10:00:00\r\n10:05:00\r\n";
  session_.site().Write("KORVOLOG.DAT", callers);
  script().Type("l", kMenuPrompt);
  script().PressHotKey();  // at the list's pause, after 23 entries
  script().Press(kF7);
  script().PressHotKey();  // at the menu prompt
  script().Type("once more\r");
  script().Press(kF7);
  const doubles::Outcome outcome = session_.Run(MainMenu);
  ASSERT_TRUE(outcome.atPrompt) << outcome.stalledOn << "\n" << script().Caller();

  const std::string& shown = script().Caller();
  const std::string firstChat = After(shown, kChatOpens);
  ASSERT_NE(firstChat.find("Bye.\r\n\r"), std::string::npos) << firstChat;
  const std::string back = After(firstChat, "Bye.\r\n\r");
  EXPECT_EQ(back.find("CALLER 24"), std::string::npos);
  EXPECT_EQ(back.find("End Of List"), std::string::npos);
  EXPECT_NE(After(back, kChatOpens).find("once more\r\n\r"), std::string::npos) << "F4 works again: " << back;
  std::vector<std::string> events = Events(session_.site().Read("ACTIVITY.LOG"));
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{" Read Daily User Log", " Chat Finished", " Chat Finished"}));
}

}  // namespace
}  // namespace bbs

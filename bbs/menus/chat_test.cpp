/*
 * Plays scripted calls against the board and checks what the caller saw, what the console showed
 * and what the activity log holds. Each test first queues its typing and key presses, most with
 * the text they wait for, and then runs the board from MainMenu until it stands at a prompt.
 * CallerAfter(n) counts those queued entries from 0, caller and console together, so an entry
 * added in the middle shifts each later index.
 */
#include "bbs/menus/chat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "formats/user_record.h"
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

const std::string kEntering = "Sysop ENTERING CHAT Mode...!\r\n";
// The first two lines end with the line end of Show alone; the last also carries CALL.CR, hence
// its "\r\n".
const std::string kRefusal = "Sorry, SYSOP not available, try later,  or" + kLine +
                             "you may leave him a message in the PRIVATE" + kLine + "Conference Area.\r\n";

// The local screen without the input marks (a block and a cursor left
// after each echoed key).
std::string Plain(std::string local) {
  // The two bytes are erased as a pair, so the letters of a typed word join up again and can be
  // searched for as one string.
  for (std::size_t at; (at = local.find("\xB2\x1D")) != std::string::npos;) local.erase(at, 2);
  return local;
}

// JOE CALLER at the main menu, the sysop at the console.
class PageAndChat : public ::testing::Test {
 protected:
  PageAndChat() {
    // Added before the caller, so this is the first record of KORVOUSR.HDR; the take-over test
    // cuts the file by that order.
    session_.AddUser("THE OPERATOR", "MASTER", 6000);
    session_.LogOn(session_.AddUser("JOE CALLER", "PW", 100));
  }
  doubles::CallScript& script() { return session_.script(); }
  std::vector<std::string> Events() const { return doubles::ActivityEvents(session_.site()); }

  BoardSession session_;
};

TEST_F(PageAndChat, AnUnansweredPageRingsTwentyTimesAndMarksTheStatusLine) {
  ClrTheScreenAnReSetStatusBar();  // as the logon leaves it
  script().Type("p", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  const std::string shown = script().CallerAfter(0);
  // The dots run together because PageSysop sends one after each unanswered ring straight to the
  // port, without a line end. Here rfind with position 0 tests for a prefix.
  EXPECT_EQ(shown.rfind("Page Sysop" + kLine + " " + kLine + "Please Wait a moment for Sysop to Reply  !\r\n" + kLine +
                            std::string(20, '.') + " " + kLine + kRefusal, 0), 0u)
      << shown;
  // WriteAt is given column 65 and counts from 1, while the string counts from 0, hence 64; the
  // text is 14 characters long.
  EXPECT_EQ(script().StatusRow().substr(64, 14), "CHAT REQUESTED");
  EXPECT_EQ(script().StatusRow().substr(0, 12), "Sec = 100  \xB3");
  EXPECT_EQ(Events().back(), " User Paged Sysop");
}

TEST_F(PageAndChat, AConsoleKeyStartsTheChatAndOnlyByeWithACapitalEndsIt) {
  script().Type("p", kMenuPrompt);
  // A key during a ring makes RingOnce return true before that ring's dot is sent, so two dots
  // reach the caller when the third ring is answered.
  script().Press("x", "\a\a\a");  // the third ring
  // Each line once the chat waits for the next.
  script().Type("hello from the caller\r");
  script().Press("hello from the sysop\r");
  // The search for "Bye." is case-sensitive but looks anywhere in the line: this line and "BYE."
  // go on, while "so Bye. now" ends the chat.
  script().Type("lower case bye. goes on\r");
  script().Type("BYE. neither\r");
  const std::size_t ended = 6;
  script().Type("so Bye. now\r");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  const std::string& caller = script().Caller();
  // Skips the notice: "Reply  !" and its "\r\n" are 10 characters, followed by the line end of
  // Show.
  const std::string rings = caller.substr(caller.find("Reply  !\r\n" + kLine) + 10 + kLine.size());
  // The first character that is not a dot must begin the chat's opening line, so nothing else was
  // shown between the rings and the chat.
  EXPECT_EQ(rings.find_first_not_of('.'), rings.find(kEntering)) << rings;
  EXPECT_GE(rings.find(kEntering), 2u);
  // A twentieth dot would mean that the page ran out unanswered.
  EXPECT_LE(rings.find(kEntering), 19u);
  for (const char* line :
       {"hello from the caller", "hello from the sysop", "lower case bye. goes on", "BYE. neither"}) {
    EXPECT_TRUE(Has(caller, std::string(line) + "\r\n\r")) << line;
    EXPECT_TRUE(Has(Plain(script().Local()), line)) << line;
  }
  // Neither of the lines before ended the chat.
  EXPECT_FALSE(Has(caller.substr(0, caller.find("so Bye. now")), kMenuPrompt + "h"));
  EXPECT_EQ(script().CallerAfter(ended).rfind("so Bye. now\r\n\r", 0), 0u);
  EXPECT_TRUE(Has(script().CallerAfter(ended), kMenuPrompt));
  EXPECT_FALSE(Has(script().CallerAfter(ended), "Try Again"));
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{" User Paged Sysop", " Chat Finished"}));
}

// F4 leaves whatever runs (a listing at its page prompt) for the chat;
// "Bye." from the console (F7) ends it, and F4 works again.
TEST_F(PageAndChat, TheHotKeyLeavesAListingAndWorksAgain) {
  std::string callers;
  // Three lines for each caller, enough that the listing stops at a page prompt before its end.
  for (int n = 1; n <= 30; ++n) callers += "CALLER " + std::to_string(n) + "\r\n10:00:00\r\n10:05:00\r\n";
  session_.site().Write("KORVOLOG.DAT", callers);
  script().Type("l", kMenuPrompt);
  script().PressHotKey("CALLER 23");
  script().Press("what are you reading?\r");
  const std::size_t bye = 3;
  script().Press("Bye.\r");
  script().PressHotKey();
  script().Type("once more\r");
  script().Press("Bye.\r");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  // The chat opens without the listing's page pause.
  const std::string opened = script().CallerAfter(1);
  ASSERT_TRUE(Has(opened, kEntering)) << opened;
  // Chat clears CALL.PAUSE; a pause left over from the listing would put its page prompt into the
  // conversation.
  EXPECT_FALSE(Has(opened.substr(opened.find(kEntering)), "==(S)top=="));
  EXPECT_TRUE(Has(script().Caller(), "what are you reading?\r\n\r"));
  const std::string shown = script().CallerAfter(bye);
  EXPECT_EQ(shown.rfind("Bye.\r\n\r", 0), 0u) << shown;
  EXPECT_TRUE(Has(shown, kMenuPrompt));
  // The chat ends in MainMenu and not where F4 was pressed, so the listing shows neither its next
  // caller nor its end.
  EXPECT_FALSE(Has(script().Caller(), "CALLER 24"));
  EXPECT_FALSE(Has(script().Caller(), "End Of List"));
  EXPECT_TRUE(Has(script().CallerAfter(4), kEntering));
  // The chat asks with an empty prompt, so the echoed line and its line ends are all that the
  // caller gets.
  EXPECT_EQ(script().CallerAfter(5), "once more\r\n\r");
  EXPECT_TRUE(Has(script().CallerAfter(6), kMenuPrompt));
  const std::vector<std::string> events = Events();
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{" Read Daily User Log", " Chat Finished", " Chat Finished"}));
}

// F4 in the middle of a take-over chats with the caller: the call is his
// again, and nothing typed in the chat is masked.
TEST_F(PageAndChat, TheHotKeyInATakeOverGivesTheCallBack) {
  // The length is given because the string begins with a zero byte; without it the constructor
  // would stop there and yield an empty string. MainMenuPrompt knows a console key by its
  // two-character reply.
  const std::string f1("\0\x3B", 2);
  script().Press(f1, kMenuPrompt);
  script().Press("u", kSysopPrompt);
  script().Press("the operator\r", "User Name => ");
  script().Press("1", "(Q)uit => ");
  // Pressed while a new password is being asked for: the point where a masked input and another
  // user's record are both in play.
  script().PressHotKey("New Password => ");
  script().Press("plain to see\r");
  script().Type("and back\r");
  script().Press("Bye.\r");
  const std::size_t stats = 8;
  script().Type("y", kMenuPrompt);
  script().Type("x", "Press any key to continue .....");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Local();
  EXPECT_TRUE(Has(script().Caller(), kEntering));
  EXPECT_TRUE(Has(script().Caller(), "plain to see\r\n\r"));
  EXPECT_TRUE(Has(Plain(script().Local()), "plain to see"));
  // Level 100 is the caller's own; 6000 here would mean that the operator's record was still the
  // current one.
  EXPECT_TRUE(Has(script().CallerAfter(stats), "Security Level : 100" + kLine));
  const std::string users = session_.site().Read("KORVOUSR.HDR");
  // The abandoned password change must leave both stored records in their places: the operator's
  // first, the caller's one record length further on.
  EXPECT_EQ(formats::DecodeUserRecord(users.substr(0, formats::kUserRecordLength)).level, 6000);
  const formats::UserRecord caller =
      formats::DecodeUserRecord(users.substr(formats::kUserRecordLength, formats::kUserRecordLength));
  EXPECT_EQ(caller.name.substr(0, 10), "JOE CALLER");
  EXPECT_EQ(USER.UNM.substr(0, 10), "JOE CALLER");
}

TEST_F(PageAndChat, IsRefusedAtOnceWhenTheSysopTurnedPagingOff) {
  CALL.pagingOn = false;
  script().Type("p", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string shown = script().CallerAfter(0);
  // PageSysop shows the wait notice before it looks at the paging switch, so a refused caller sees
  // both.
  EXPECT_TRUE(Has(shown, "Please Wait a moment for Sysop to Reply  !\r\n" + kLine + " " + kLine +
                             "SORRY, Sysop Not Available today..........\r\n"))
      << shown;
  EXPECT_FALSE(Has(shown, kRefusal));
  // One ring waits 667 ms of tone and 250 ms of rest, so a single one would already take the
  // session's clock past this limit.
  EXPECT_LT(session_.clock().Elapsed(), std::chrono::milliseconds(667)) << "no ring";
}

}  // namespace
}  // namespace bbs

/*
 * Checks the callers list from the caller's side: a scripted session types keys at given prompts,
 * and the tests compare the text sent after a key. The first test lists fifty stored callers from
 * the main menu, resets the log from the sysop menu and lists again. The second runs
 * ListTodaysCallers directly to check how a name with control bytes is shown.
 */
#include "bbs/menus/todays_callers.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "platform/core/clock.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kAnyKey;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kPagePrompt;
using doubles::kSysopPrompt;

// Builds the expected lines for a range of callers, both ends included: Listed(1, 1) gives
// "10:01:00 - 10:01:30 == CALLER 1" and a line end. The number doubles as the minute, so it must
// stay below 60 to remain a valid time.
std::string Listed(int from, int to) {
  std::string lines;
  for (int n = from; n <= to; ++n) {
    const std::string minute = (n < 10 ? "0" : "") + std::to_string(n);
    lines += "10:" + minute + ":00 - 10:" + minute + ":30 == CALLER " + std::to_string(n) + kLine;
  }
  return lines;
}

// Fifty callers: pages of 23, the non-stop and the stop key, and the one
// entry that the sysop's reset leaves.
TEST(TodaysCallers, PagesOf23NonStopStopAndAfterAReset) {
  BoardSession session;
  session.LogOn(session.AddUser("THE OPERATOR", "MASTER", 6000));
  std::string callers;
  for (int n = 1; n <= 50; ++n) {
    const std::string minute = (n < 10 ? "0" : "") + std::to_string(n);
    // The file keeps name, logon and logoff on a line each, while the list prints the times first.
    callers += "CALLER " + std::to_string(n) + "\r\n10:" + minute + ":00\r\n10:" + minute + ":30\r\n";
  }
  session.site().Write("KORVOLOG.DAT", callers);
  auto& script = session.script();
  std::size_t typed = 0;
  auto type = [&](const std::string& keys, const std::string& after) {
    script.Type(keys, after);
    // Hands back the key's zero-based position in the script, which CallerAfter takes to pick the
    // output that followed it. A key typed without this lambda would shift the later positions.
    return typed++;
  };
  const std::size_t first = type("l", kMenuPrompt);
  const std::size_t second = type("\r", kPagePrompt);
  const std::size_t rest = type("\r", kPagePrompt);
  type("x", kAnyKey);
  type("l", kMenuPrompt);
  const std::size_t nonstop = type("n", kPagePrompt);
  type("x", kAnyKey);
  type("l", kMenuPrompt);
  const std::size_t stop = type("s", kPagePrompt);
  type("+", kMenuPrompt);
  type("l", kSysopPrompt);
  type("y", "Are you sure (Y/N) ? ");
  type("r", kSysopPrompt);
  const std::size_t reset = type("l", kMenuPrompt);
  type("x", kAnyKey);
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << script.Caller();

  // Entry 23 is written out because the page prompt cuts in after its \r\r\n; the remaining \r\n\r
  // comes after the key and opens the next capture.
  EXPECT_EQ(script.CallerAfter(first), "Read Log" + kLine + " " + kLine + "Today's Date : " + platform::DateText() +
                                           kLine + "Use (P) or (S) to PAUSE or STOP Anytime !\r\n" + kLine +
                                           Listed(1, 22) + "10:23:00 - 10:23:30 == CALLER 23\r\r\n" + kPagePrompt);
  EXPECT_EQ(script.CallerAfter(second),
            "\r\n\r" + Listed(24, 45) + "10:46:00 - 10:46:30 == CALLER 46\r\r\n" + kPagePrompt);
  // Four entries are left, short of a full page, so the end line follows with no page prompt.
  EXPECT_EQ(script.CallerAfter(rest),
            "\r\n\r" + Listed(47, 50) + " " + kLine + "**** End Of List ****" + kLine + kAnyKey);
  // Non-stop at the first page's end: no more page prompts.
  EXPECT_TRUE(Has(script.CallerAfter(nonstop), Listed(24, 50)));
  EXPECT_FALSE(Has(script.CallerAfter(nonstop), kPagePrompt));
  // Stop: straight back to the menu.
  EXPECT_FALSE(Has(script.CallerAfter(stop), "CALLER"));
  EXPECT_FALSE(Has(script.CallerAfter(stop), "End Of List"));
  EXPECT_TRUE(Has(script.CallerAfter(stop), kMenuPrompt));
  // The reset leaves the placeholder with its time twice.
  std::smatch kept;
  const std::string stored = session.site().Read("KORVOLOG.DAT");
  // The \\1 refers back to the captured time, so the match fails unless both stored times are
  // equal.
  ASSERT_TRUE(std::regex_match(stored, kept, std::regex("WAITING FIRSTCALL\r\n(\\d\\d:\\d\\d:\\d\\d)\r\n\\1\r\n")))
      << stored;
  const std::string shown = script.CallerAfter(reset);
  EXPECT_TRUE(Has(shown, kLine + kept[1].str() + " - " + kept[1].str() + " == WAITING FIRSTCALL" + kLine)) << shown;
  EXPECT_FALSE(Has(shown, "CALLER "));
}

// Each entry is its two times and the name, shown without the control
// bytes a name stored before they were refused may hold.
TEST(TodaysCallers, EachEntryIsItsTimesAndName) {
  BoardSession session;
  // The control bytes ESC and BEL are dropped; the printable rest of each sequence, ]0;TITLE and
  // [2J, stays in the expected name.
  session.site().Write("KORVOLOG.DAT", "ANN \x1B]0;TITLE\a\x1B[2JADAMS\r\n09:00:00\r\n09:30:00\r\n"
                                       "CALLER 2\r\n10:00:00\r\n10:05:00\r\n");
  session.script().Type("x", kAnyKey);
  ASSERT_TRUE(session.Run(ListTodaysCallers).atPrompt);
  const std::string& shown = session.script().Caller();
  EXPECT_TRUE(shown.starts_with(" " + kLine + "Today's Date : " + platform::DateText() + kLine +
                                "Use (P) or (S) to PAUSE or STOP Anytime !\r\n" + kLine +
                                "09:00:00 - 09:30:00 == ANN ]0;TITLE[2JADAMS" + kLine +
                                "10:00:00 - 10:05:00 == CALLER 2" + kLine + " " + kLine + "**** End Of List ****" +
                                kLine + kAnyKey))
      << shown;
}

}  // namespace
}  // namespace bbs

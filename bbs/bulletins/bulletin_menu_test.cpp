/*
 * Takes one caller of level 100 through the bulletin department and checks the listing, the
 * display by number and the ways out. The session starts at BulletinMenu as if just after logon,
 * leaves through the mail statistics, and comes back from the main menu. The typing is queued
 * first, a single Run plays it, and the checks then look at the output that followed each entry.
 */
#include "bbs/bulletins/bulletin_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/session_state.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kAnyKey;
using doubles::kMenuPrompt;

const std::string kBanner = "************ Bulletin Department ************";
const std::string kListHeading = "Use (P) or (S) to PAUSE or STOP Anytime !";
const std::string kPrompt = "What is your request? --->";

// Bulletin n has the title BULLETIN n, the file BULL<n>.TXT holding "TEXT
// OF BULLETIN n", and the n-th of the levels 10, 6000, 10.
void PutBulletins(BoardSession& session) {
  // Only the second level is above the caller's 100, so bulletin 2 is the hidden one.
  const int levels[] = {10, 6000, 10};
  std::string records;
  for (int number = 1; number <= 3; ++number) {
    const std::string n = std::to_string(number);
    // A record is four lines: title, file, date and level. Number 3 gives the date 10-03-2025.
    records += "BULLETIN " + n + "\r\nBULL" + n + ".TXT\r\n10-0" + n + "-2025\r\n " +
               std::to_string(levels[number - 1]) + " \r\n";
    session.site().Write("BULL" + n + ".TXT", "TEXT OF BULLETIN " + n + "\r\n");
  }
  session.site().Write("KORVOBUL.DAT", records);
}

TEST(BulletinDepartment, ALevel100CallerAtLogonAndFromTheMenu) {
  BoardSession session;
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", 100));
  PutBulletins(session);
  CALL.newMailDue = true;  // as the welcome leaves it
  auto& script = session.script();
  std::size_t typed = 0;
  // Returns the number of the typing, counted from 0, which CallerAfter takes; all typing has to
  // go through here to keep the count right.
  auto type = [&](const std::string& keys, const std::string& after) {
    script.Type(keys, after);
    return typed++;
  };
  const std::size_t s = type("s\r", kPrompt);
  // The word counts as a list request because it contains an S.
  const std::size_t list = type("list\r", kPrompt);
  const std::size_t hidden = type("2\r", kPrompt);
  type("3\r", kPrompt);
  const std::size_t afterShown = type("x", kAnyKey);
  const std::size_t zero = type("0\r", kPrompt);
  const std::size_t hello = type("hello\r", kPrompt);
  // At logon Enter goes on through the mail statistics to the main menu.
  type("\r", kPrompt);
  type("x", kAnyKey);
  // From the main menu Enter only repeats the prompt; M leaves.
  const std::size_t fromMenu = type("b", kMenuPrompt);
  const std::size_t enter = type("\r", kPrompt);
  type("m\r", kPrompt);
  type("x", kAnyKey);
  EXPECT_TRUE(session.Run(BulletinMenu).atPrompt);

  // Both requests must give the same listing, with number 3 kept although 2 is left out.
  for (std::size_t request : {s, list}) {
    const std::string shown = script.CallerAfter(request);
    ASSERT_TRUE(Has(shown, kListHeading)) << shown;
    const std::string listing = shown.substr(shown.find(kListHeading));
    EXPECT_TRUE(Has(listing, "Bulletin Number : 1\r") && Has(listing, "Bulletin Number : 3\r")) << listing;
    EXPECT_TRUE(Has(listing, "Title or Topic  : BULLETIN 3\r"));
    EXPECT_TRUE(Has(listing, "Date of release : 10-03-2025\r"));
    EXPECT_FALSE(Has(listing, "Bulletin Number : 2") || Has(listing, "BULLETIN 2"));
  }
  // A search from the end limited to position 0 finds the text only at the very start, so this is
  // a starts-with test.
  EXPECT_EQ(script.CallerAfter(hidden).rfind("2\r\n\rNo such bulletin", 0), 0u) << script.CallerAfter(hidden);
  EXPECT_TRUE(Has(script.CallerAfter(hidden), kBanner));
  // One less than afterShown is the request for bulletin 3, whose own number was not kept.
  EXPECT_TRUE(Has(script.CallerAfter(afterShown - 1), "TEXT OF BULLETIN 3"));
  // After a bulletin the prompt comes again without the banner.
  EXPECT_FALSE(Has(script.CallerAfter(afterShown), kBanner));
  // Neither 0 nor a word yields a number of at least 1, so both go back through the banner.
  EXPECT_TRUE(Has(script.CallerAfter(zero), kBanner));
  EXPECT_TRUE(Has(script.CallerAfter(hello), kBanner));
  EXPECT_TRUE(Has(script.CallerAfter(fromMenu), kBanner));
  // Here Enter stays at the prompt, since new mail is no longer due once the first Enter has left
  // through the summary.
  EXPECT_FALSE(Has(script.CallerAfter(enter), kBanner));
  EXPECT_TRUE(Has(script.CallerAfter(enter), "Hit  <Enter> to Skip Bulletins and continue"));
  // The output must end in the main menu's prompt, which shows that M led there.
  EXPECT_TRUE(Has(script.Caller().substr(script.Caller().size() - kMenuPrompt.size()), kMenuPrompt));
}

}  // namespace
}  // namespace bbs

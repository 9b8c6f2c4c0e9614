/*
 * Drives the scan through scripted calls and compares the text the caller receives. Keys are
 * queued with the prompt each one answers, Run plays them, and CallerAfter(n) gives the output
 * that followed the nth queued key, counted from zero. The first suite checks who may see which
 * message on both sides of level 4990; the second checks where the page pauses fall and what each
 * key does at one.
 */
#include "bbs/messages/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/messages/message_base.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kAnyKey;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kPagePrompt;

const std::string kScanStart = "Start Scan at Mssg # (or <CR>/Exit) => ";

// Both tested levels lie between the two conference levels, 10 and 6000. A 4990 caller who sees
// Inner Circle therefore proves that the high level skips the conference check, since 6000 <= 4990
// fails.
doubles::SiteOptions TwoConferences() {
  doubles::SiteOptions options;
  options.conferences = {{"General", 10}, {"Inner Circle", 6000}};
  return options;
}

// The numbers of the messages the scan listed in a stretch of the call.
std::vector<int> Listed(const std::string& text) { return doubles::ShownNumbers(text, "Message Number  :"); }

// One listed message as the scan shows it.
std::string Listing(int number, const std::string& conference, const std::string& subject) {
  // Subjects are shown at a fixed width of thirty characters, so a short one has to be filled with
  // blanks to match.
  std::string padded = subject;
  padded.resize(30, ' ');
  return std::string(42, ' ') + kLine + "Message Number  : " + std::to_string(number) + kLine +
         "Conference Area : " + conference + kLine + "Subject Matter  : " + padded + kLine;
}

class MarksAndPrivateMail : public ::testing::TestWithParam<int> {};

// From level 4990 the scan lists marked messages and everybody's private
// mail; below it, only the public ones and the caller's own.
TEST_P(MarksAndPrivateMail, AreListedFromLevel4990) {
  const int level = GetParam();
  BoardSession session(BoardSession::Who::kCaller, TwoConferences());
  session.LogOn(session.AddUser("VIC VIEWER", "PW", level));
  // Slots are numbered in the order of these calls, 1 to 5; the expected lists below depend on
  // that order.
  session.PutMessage("ANN ADAMS", "BOB BROWN", 0, "Private one", {"x"});
  session.PutMessage("ANN ADAMS", "ALL", -1, "Marked one", {"x"});
  session.PutMessage("ANN ADAMS", "ALL", 1, "Public one", {"x"});
  session.PutMessage("ANN ADAMS", "VIC VIEWER", 0, "To the viewer", {"x"});
  session.PutMessage("ANN ADAMS", "ALL", 2, "Inner talk", {"x"});
  auto& script = session.script();
  script.Type("1\r", kScanStart);
  script.Type("x", kAnyKey);
  // S at the main menu starts a second scan, which tries a number one past the highest message and
  // then an empty line.
  script.Type("s", kMenuPrompt);
  script.Type("6\r", kScanStart);
  script.Type("\r", kScanStart);
  EXPECT_TRUE(session.Run(ScanMessages).atPrompt);

  const std::string listing = script.CallerAfter(0);
  // At 4989, slot 3 passes because 10 <= 4989 and slot 4 because the viewer is its addressee;
  // slots 1, 2 and 5 fail on privacy, mark and conference level.
  const std::vector<int> listable = level >= 4990 ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{3, 4};
  EXPECT_EQ(Listed(listing), listable);
  EXPECT_EQ(listing.rfind("1\r\n\r(S)top, (N)onstop, or (P)ause Keys active !\r\n" + kLine, 0), 0u) << listing;
  EXPECT_NE(listing.find(Listing(3, "General", "Public one")), std::string::npos) << listing;
  EXPECT_NE(listing.find(Listing(4, "Private Mail", "To the viewer")), std::string::npos);
  if (level >= 4990) {
    EXPECT_NE(listing.find(Listing(1, "Private Mail", "Private one")), std::string::npos);
    EXPECT_NE(listing.find(Listing(2, "Received & Marked for Deletion", "Marked one")), std::string::npos);
    EXPECT_NE(listing.find(Listing(5, "Inner Circle", "Inner talk")), std::string::npos);
  }
  // The first unused slot ends the listing, after a key.
  EXPECT_NE(listing.find(" \r\n" + kLine + kAnyKey), std::string::npos);
  // The stretch has to stop at the key prompt: nothing may be sent until the key is typed.
  EXPECT_EQ(listing.substr(listing.size() - kAnyKey.size()), kAnyKey);
  EXPECT_NE(script.CallerAfter(1).find(kMenuPrompt), std::string::npos);
  // Outside 1 to the highest message the scan asks again.
  EXPECT_EQ(script.CallerAfter(3), "6\r\n\rNo such message number !\r\n" + kLine +
                                       "Messages start at #1 and end at # 5" + kLine + kScanStart);
  // An empty reply at the start prompt leads back to the main menu.
  EXPECT_NE(script.CallerAfter(4).find(kMenuPrompt), std::string::npos);
}

// The threshold itself and the level just below it, so an off-by-one in the comparison fails one
// of the two.
INSTANTIATE_TEST_SUITE_P(Levels, MarksAndPrivateMail, ::testing::Values(4990, 4989));

// Fourteen slots of which thirteen are listable: the page pause comes
// after the sixth and the twelfth listed; N at a pause lists the rest
// without one, S stops the scan.
class ScanPause : public ::testing::Test {
 protected:
  ScanPause() {
    session_.LogOn(session_.AddUser("DAN DOE", "PW", 20));
    for (int slot = 1; slot <= 14; ++slot) {
      // Private mail between two others, in the middle of the first page: it shows that the pause
      // counts listed messages and not slots.
      if (slot == 4) {
        session_.PutMessage("BOB BROWN", "ANN ADAMS", 0, "Not listed", {"x"});
      } else {
        session_.PutMessage("BOB BROWN", "ALL", 1, "Subject " + std::to_string(slot), {"x"});
      }
    }
  }
  doubles::CallScript& script() { return session_.script(); }
  BoardSession session_;
};

TEST_F(ScanPause, WaitsAfterEverySixthListed) {
  script().Type("1\r", kScanStart);
  EXPECT_TRUE(session_.Run(ScanMessages).atPrompt);
  // Nothing more is typed: the scan waits at the first pause.
  const std::string first = script().CallerAfter(0);
  // Six numbers although the last is 7, because slot 4 was passed over without being counted.
  EXPECT_EQ(Listed(first), (std::vector<int>{1, 2, 3, 5, 6, 7}));
  // "Subject 7" has nine characters, so 21 blanks fill it to thirty. Comparing the very end of the
  // output proves that the scan stopped there.
  const std::string end = "Subject Matter  : Subject 7" + std::string(21, ' ') + "\r\r\n" + kPagePrompt;
  ASSERT_GE(first.size(), end.size());
  EXPECT_EQ(first.substr(first.size() - end.size()), end) << first;
}

TEST_F(ScanPause, GoesOnWithEnterOrNonstopAndEndsWithStop) {
  std::size_t typed = 0;
  // Returns the index of the key just queued, for use with CallerAfter. Each key in this test has
  // to go through it, or the count drifts from the script's: the first call gives 0, the Enter
  // kept in second gives 1.
  auto type = [&](const std::string& keys, const std::string& after) {
    script().Type(keys, after);
    return typed++;
  };
  type("1\r", kScanStart);
  const std::size_t second = type("\r", kPagePrompt);
  // Answers the pause after slot 13, the twelfth listed. Only slot 14 is left, too few for another
  // pause, so the unused-slot key prompt comes next.
  const std::size_t rest = type("\r", kPagePrompt);
  type("x", kAnyKey);
  type("s", kMenuPrompt);
  type("1\r", kScanStart);
  // The second scan starts with pauses on again, since the nonstop choice lives only within one
  // listing.
  const std::size_t nonstop = type("n", kPagePrompt);
  type("x", kAnyKey);
  type("s", kMenuPrompt);
  type("1\r", kScanStart);
  const std::size_t stop = type("s", kPagePrompt);
  EXPECT_TRUE(session_.Run(ScanMessages).atPrompt);
  EXPECT_NE(script().CallerAfter(0).find("Subject 7" + std::string(21, ' ') + "\r\r\n" + kPagePrompt),
            std::string::npos);
  EXPECT_EQ(Listed(script().CallerAfter(second)), (std::vector<int>{8, 9, 10, 11, 12, 13}));
  EXPECT_NE(script().CallerAfter(second).find("Subject 13" + std::string(20, ' ') + "\r\r\n" + kPagePrompt),
            std::string::npos);
  EXPECT_EQ(Listed(script().CallerAfter(rest)), std::vector<int>{14});
  EXPECT_EQ(script().CallerAfter(rest).find(kPagePrompt), std::string::npos);
  EXPECT_NE(script().CallerAfter(rest).find(kAnyKey), std::string::npos);
  // Seven messages follow the N, enough to pass another sixth one, so the missing page prompt
  // below is a real result.
  EXPECT_EQ(Listed(script().CallerAfter(nonstop)), (std::vector<int>{8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(script().CallerAfter(nonstop).find(kPagePrompt), std::string::npos);
  EXPECT_EQ(Listed(script().CallerAfter(stop)), std::vector<int>{});
  EXPECT_NE(script().CallerAfter(stop).find(kMenuPrompt), std::string::npos);
  // S goes straight to the menu, without the key prompt that an unused slot brings.
  EXPECT_EQ(script().CallerAfter(stop).find(kAnyKey), std::string::npos);
}

}  // namespace
}  // namespace bbs

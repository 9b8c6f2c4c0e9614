/*
 * Checks which messages a reading shows after conferences were chosen, by playing scripted calls
 * from the main menu. The fixture stores one private message, one in a closed conference and one
 * in an open one, and the message numbers found in the reader's output tell which of them took
 * part. Keystrokes are queued first and their indexes kept; once the session has run, Shown
 * returns what followed each of them.
 */
#include "bbs/messages/conference_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kMenuPrompt;

const std::string kSelect = "Select (G)lobal/(S)elective Search, <CR>=Quit => ";
const std::string kAsk = "First/Next/<CR> to Begin (L=List) => ";
const std::string kReadStart = "Begin Reading Mssg # (or <CR>/Exit) => ";
const std::string kChoice = "Enter Your Choice => ";
// What the reader shows after the last message, together with the selection question that follows,
// so a match also proves that the call went back to choosing.
const std::string kPrivateEnd = "Sorry, Private Mail\r\n\r\r\n\r \r\r\n\r" + kSelect;

// The numbers of the messages the reader showed in a stretch of the call.
std::vector<int> Numbers(const std::string& text) { return doubles::ShownNumbers(text, "Msg Number :"); }

class Selection : public ::testing::Test {
 protected:
  Selection() : session_(BoardSession::Who::kCaller, Options()) {
    session_.LogOn(session_.AddUser("DAN DOE", "PW", 20));
    // The messages are numbered 1 to 3 in this order. At level 20 the user may use General (10)
    // but not Inner Circle (6000), so 1 is private, 2 is closed and 3 is open.
    session_.PutMessage("DAN DOE", "BOB BROWN", 0, "Dan to Bob", {"x"});
    session_.PutMessage("BOB BROWN", "ALL", 2, "Inner talk", {"x"});
    session_.PutMessage("BOB BROWN", "ALL", 1, "General talk", {"x"});
  }
  static doubles::SiteOptions Options() {
    doubles::SiteOptions options;
    options.conferences = {{"General", 10}, {"Inner Circle", 6000}};
    return options;
  }
  // The index returned is the one Shown takes, so every keystroke has to be queued through here.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }

  BoardSession session_;
  std::size_t typed_ = 0;
};

// The selective choice lists and takes only the conferences open to the
// caller; the reading then shows those alone.
TEST_F(Selection, TakesOnlyTheConferencesOpenToTheCaller) {
  Type("r", kMenuPrompt);
  const std::size_t selective = Type("s", kSelect);
  const std::size_t list = Type("l\r", kAsk);
  std::vector<std::size_t> refused;
  // 2 is closed to this user, 9 does not exist and -1 is below the range. All three get the same
  // answer, followed by the heading again.
  for (const std::string number : {"2", "9", "-1"}) refused.push_back(Type(number + "\r", kAsk));
  const std::size_t general = Type("1\r", kAsk);
  Type("\r", kAsk);
  const std::size_t read = Type("1\r", kReadStart);
  const std::size_t next = Type("n", kChoice);
  Type("\r", kSelect);
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);

  EXPECT_EQ(Shown(selective),
            " " + kLine + "Selective Search Requested" + kLine + "Enter Conference's to Scan" + kLine + kAsk);
  EXPECT_EQ(Shown(list), "l\r\n\r \r\r\n\rUse (P) or (S) to PAUSE or STOP Anytime !" + kLine + " 1 -- General" +
                             kLine + " " + kLine + kAsk);
  for (std::size_t at : refused) {
    EXPECT_NE(Shown(at).find("\r\n\rSorry...No such Conference, try Again !" + kLine + "Enter Conference's to Scan" +
                             kLine + kAsk),
              std::string::npos)
        << Shown(at);
  }
  EXPECT_EQ(Shown(general), "1\r\n\rGeneral" + kLine + kAsk);
  // The reading starts at message 1 but passes over it, as private mail was not chosen, and over 2
  // in the closed conference.
  EXPECT_EQ(Numbers(Shown(read)), std::vector<int>{3});
  EXPECT_NE(Shown(next).find(kPrivateEnd), std::string::npos);
  // The index after `next` is the Enter at the selection question, which quits to the main menu.
  EXPECT_NE(Shown(next + 1).find("Quit"), std::string::npos);
  EXPECT_NE(Shown(next + 1).find(kMenuPrompt), std::string::npos);
}

// Private mail chosen by 0 stays chosen: a later selective choice without
// 0 still shows it, since the choice clears conferences 1 on only.
TEST_F(Selection, PrivateMailOnceChosenStaysChosen) {
  Type("r", kMenuPrompt);
  Type("s", kSelect);
  Type("0\r", kAsk);
  Type("\r", kAsk);
  const std::size_t privateOnly = Type("1\r", kReadStart);
  const std::size_t privateEnd = Type("n", kChoice);
  Type("s", kSelect);
  Type("1\r", kAsk);
  Type("\r", kAsk);
  const std::size_t both = Type("1\r", kReadStart);
  // Message 1 is shown first; n then skips 2, which is in the closed conference, and reaches 3.
  const std::size_t then = Type("n", kChoice);
  const std::size_t end = Type("n", kChoice);
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  EXPECT_EQ(Numbers(Shown(privateOnly)), std::vector<int>{1});
  // With private mail alone chosen, n finds nothing after message 1 and runs to the end.
  EXPECT_EQ(Numbers(Shown(privateEnd)), std::vector<int>{});
  EXPECT_NE(Shown(privateEnd).find(kPrivateEnd), std::string::npos);
  EXPECT_EQ(Numbers(Shown(both)), std::vector<int>{1});
  EXPECT_EQ(Numbers(Shown(then)), std::vector<int>{3});
  EXPECT_NE(Shown(end).find(kPrivateEnd), std::string::npos);
}

// Enter at once in the selective choice selects nothing: the reading walks
// to the first unused slot without showing a message.
TEST_F(Selection, NothingChosenShowsNothing) {
  Type("r", kMenuPrompt);
  Type("s", kSelect);
  // No flag is set at this point, not even the one for private mail, because this call has not
  // chosen it before.
  Type("\r", kAsk);
  const std::size_t read = Type("1\r", kReadStart);
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  EXPECT_EQ(Numbers(Shown(read)), std::vector<int>{});
  EXPECT_NE(Shown(read).find(kPrivateEnd), std::string::npos) << Shown(read);
}

}  // namespace
}  // namespace bbs

/*
 * Runs the new-mail command in a scripted session, on a base whose slots 1 to 3 hold the serials
 * 1, 2 and 8, and checks which message comes up first for callers with different reference
 * numbers. The caller is logged on and the messages stored before the run, and the checks then go
 * by the text shown after the conference choice.
 */
#include "bbs/messages/new_mail.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bbs/kernel/return_points.h"
#include "bbs/messages/message_base.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kMenuPrompt;

const std::string kSelect = "Select (G)lobal/(S)elective Search, <CR>=Quit => ";
const std::string kChoice = "Enter Your Choice => ";

struct NewFrom {
  int reference;   // the caller's reference number
  int firstShown;  // 0: nothing new
};

void PrintTo(const NewFrom& from, std::ostream* out) {
  *out << "reference " << from.reference << ", first shown " << from.firstShown;
}

class NewMail : public ::testing::TestWithParam<NewFrom> {};

// The reading starts at the first serial at or above the caller's
// reference; with none, the caller is told so and is back at the menu.
TEST_P(NewMail, StartsAtTheFirstSerialFromTheReference) {
  BoardSession session;
  formats::UserRecord dan;
  dan.name = "DAN DOE";
  dan.password = "PW";
  dan.level = 20;
  dan.refNumber = static_cast<std::int16_t>(GetParam().reference);
  session.LogOn(session.AddUser(dan));
  session.PutMessage("BOB BROWN", "ALL", 1, "One", {"one"});
  session.PutMessage("BOB BROWN", "ALL", 1, "Two", {"two"});
  session.PutMessage("BOB BROWN", "ALL", 1, "Three", {"three"});
  // With serial 8 in slot 3 the two numbers differ: reference 8 must bring up "Msg Number : 3", as
  // the reader shows the slot.
  formats::MessageHeader third = HeaderAt(3);
  third.serial = 8;
  WriteHeaderAt(3, third);
  // Past the first unused slot a stale header is no message at all.
  formats::MessageHeader stale = third;
  // Serial 30 is above every reference tried, so with reference 9 a search that went on past the
  // empty slot 4 would start reading at slot 5.
  stale.serial = 30;
  WriteHeaderAt(5, stale);
  session.script().Type("g", kSelect);
  const doubles::Outcome outcome = session.Run(ReadNewMessages);
  EXPECT_TRUE(outcome.atPrompt);
  const std::string shown = session.script().CallerAfter(0);
  if (GetParam().firstShown == 0) {
    EXPECT_EQ(shown.rfind(" \r\r\n\r<< Global Message Search Selected >>" + kLine + " " + kLine +
                              "<<======== No NEW Messages =======>>" + kLine + " " + kLine,
                          0),
              0u)
        << shown;
    EXPECT_NE(shown.find(kMenuPrompt), std::string::npos);
  } else {
    EXPECT_NE(shown.find("(S)top, (P)ause, or (N)ext\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Msg Number : " + std::to_string(GetParam().firstShown) + "\r"), std::string::npos);
    // The second search starts one past the first hit, so finding nothing means that just one
    // message was shown.
    EXPECT_EQ(shown.find("Msg Number : ", shown.find("Msg Number : ") + 1), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - kChoice.size()), kChoice);
  }
}

// Reference 9 is one above the highest serial; 8 equals it, and an equal serial still counts as
// new.
INSTANTIATE_TEST_SUITE_P(References, NewMail,
                         ::testing::Values(NewFrom{9, 0}, NewFrom{8, 3}, NewFrom{2, 2}, NewFrom{1, 1}));

}  // namespace
}  // namespace bbs

/*
 * Drives the caller's own-record menu and his statistics from the main menu, without a sign-on:
 * the fixture adds a user and logs him on directly. A test queues its keys, runs MainMenu until it
 * waits at a prompt with no key left, and then looks at places that can differ: the caller's
 * screen, the local screen, the current-user fields and the record in the file.
 */
#include "bbs/users/welcome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/steps.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kLine;
using doubles::kMenuPrompt;

const std::string kChoice = "Choice: (1), (2), (S),ave or (Q)uit => ";
const std::string kNewPassword = "Select a New Password => ";
const std::string kRetype = "so Please Retype it for me here : ";

// JOHN DOE (password SECRET) at the main menu.
class OwnRecord : public ::testing::Test {
 protected:
  OwnRecord() { session_.LogOn(session_.AddUser("JOHN DOE", "SECRET", 100)); }
  // The number returned is the place of these keys in the script, counted from 0, which After
  // takes to find what the caller saw next. Keys queued without this helper would put the count
  // out.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string After(std::size_t typing) { return session_.script().CallerAfter(typing); }
  // Reads record 1 from the file and not the current-user fields, so a change that was not yet
  // written does not show.
  formats::UserRecord Stored() const {
    return formats::DecodeUserRecord(session_.site().Read("KORVOUSR.HDR").substr(0, formats::kUserRecordLength));
  }

  BoardSession session_;
  std::size_t typed_ = 0;
};

TEST_F(OwnRecord, ThePasswordChangeAsksTwiceAndSaveWritesIt) {
  const std::size_t shown = Type("a", kMenuPrompt);
  Type("1", kChoice);
  const std::size_t empty = Type("\r", kNewPassword);
  Type("1", kChoice);
  Type("new\r", kNewPassword);
  const std::size_t differs = Type("other\r", kRetype);
  Type("longer than ten\r", kNewPassword);
  const std::size_t confirmed = Type("LONGER THAN TEN\r", kRetype);
  const std::size_t saved = Type("s", kChoice);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller();
  // The caller sees his own password; the local screen only its length.
  EXPECT_TRUE(After(shown).starts_with("Alter Record" + kLine + " " + kLine + "(1) Your Password     : SECRET    " +
                                           kLine + "(2) Your Phone Number : 123-456-7890" + kLine + " " + kLine +
                                           kChoice))
      << After(shown);
  // Six stars: the four blanks that pad the field, which the caller does see, are not counted
  // here.
  EXPECT_TRUE(Has(session_.script().Local(), "(1) Your Password     : ******\r"));
  EXPECT_FALSE(Has(session_.script().Local(), "SECRET"));
  // An empty first typing changes nothing and goes back to the choice.
  EXPECT_TRUE(Has(After(empty), "(1) Your Password     : SECRET    " + kLine));
  // One star for each letter of the retyped word, then the error and the first question again; the
  // earlier typing is dropped.
  EXPECT_EQ(After(differs),
            "*****\r\n\r " + kLine + "Oops, Error in entry. Retry:" + kLine + " " + kLine + kNewPassword);
  EXPECT_TRUE(Has(After(confirmed), "(1) Your Password     : LONGER THAN TEN" + kLine));
  EXPECT_TRUE(After(saved).starts_with("Now Saveing" + kLine));
  // The record keeps the first ten characters, which the logon accepts.
  EXPECT_EQ(Stored().password, "LONGER THA");
  EXPECT_FALSE(Has(session_.script().Local(), "LONGER"));
}

TEST_F(OwnRecord, QuitKeepsTheChangesForTheGoodByeToWrite) {
  Type("a", kMenuPrompt);
  const std::size_t other = Type("x", kChoice);  // any other key: the password change
  Type("fresh\r", kNewPassword);
  Type("fresh\r", kRetype);
  Type("2", kChoice);
  Type("555-abc-wxyz\r", "New Phone number (XXX-XXX-XXXX) => ");
  const std::size_t quit = Type("q", kChoice);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller();
  EXPECT_TRUE(After(other).starts_with(" " + kLine + kNewPassword)) << After(other);
  EXPECT_TRUE(Has(After(quit), kMenuPrompt));
  // After Q the file still has the old password while the fields hold the new one; the good-bye
  // below is what writes them.
  EXPECT_EQ(Stored().password, "SECRET    ");
  EXPECT_EQ(USER.UPW, "FRESH");
  EXPECT_EQ(USER.UPH, "555-abc-wxyz");  // as typed

  // A second run goes on with the same session; N declines to abort the logoff, so the call ends.
  Type("g", kMenuPrompt);
  Type("n", "(A)bort Logoff => ");
  EXPECT_EQ(session_.Run(MainMenu).end, RunEnd::kRestart);
  EXPECT_EQ(Stored().password, "FRESH     ");
  EXPECT_EQ(Stored().phone, "555-abc-wxyz");
}

TEST_F(OwnRecord, TheStatsShowTheTimeTheLevelAndTheConnectTime) {
  CALL.LO = platform::TimeText();
  // 125 seconds are 2 minutes and 5 seconds, shown below as 2:05.
  session_.clock().Tick(std::chrono::seconds(125));
  const std::size_t stats = Type("y", kMenuPrompt);
  Type("x", "Press any key to continue .....");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  EXPECT_EQ(After(stats), "Your Stats" + kLine + " " + kLine + "The time is    : " + platform::TimeText() + kLine +
                              "The Date is    : " + platform::DateText() + kLine + "Security Level : 100" + kLine +
                              "Connect time   : 2:05" + kLine + " " + kLine + "Press any key to continue .....");
}

}  // namespace
}  // namespace bbs

// The welcome after a logon, the caller's own statistics and the changes a
// caller makes to his own record (main menu W, Y and A), in-process.
#include "bbs/users/welcome.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "formats/user_record.h"
#include "platform/clock.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kLine = "\r\r\n\r";
const std::string kChoice = "Choice: (1), (2), (S),ave or (Q)uit => ";
const std::string kNewPassword = "Select a New Password => ";
const std::string kRetype = "so Please Retype it for me here : ";
const std::string kPhone = "New Phone number (XXX-XXX-XXXX) => ";
const std::string kAnyKey = "Press any key to continue .....";
const std::string kMenuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,R,S,U,W,X,Y,? ]=> ";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class OwnRecord : public ::testing::Test {
 protected:
  OwnRecord() {
    formats::UserRecord joe;
    joe.name = "JOE CALLER";
    joe.password = "OLDPW";
    joe.phone = "111-222-3333";
    joe.refNumber = 5;
    joe.lastDate = "01-02-2025";
    joe.lastTime = "03:04:05";
    joe.level = 100;
    session_.LogOn(session_.AddUser(joe));
  }
  formats::UserRecord Stored() const {
    return formats::DecodeUserRecord(session_.site().Read("KORVOUSR.HDR").substr(0, 76));
  }
  doubles::CallScript& script() { return session_.script(); }
  BoardSession session_;
};

TEST_F(OwnRecord, ANewPasswordAndPhoneAreSavedWithS) {
  script().Type("1", kChoice);
  script().Type("newpw\r", kNewPassword);
  script().Type("newpw\r", kRetype);
  script().Type("2", kChoice);
  script().Type("555-123-4567\r", kPhone);
  script().Type("s", kChoice);
  ASSERT_TRUE(session_.Run(AlterOwnRecord).atPrompt);

  const std::string& shown = script().Caller();
  EXPECT_TRUE(shown.starts_with(" " + kLine + "(1) Your Password     : OLDPW     " + kLine +
                                "(2) Your Phone Number : 111-222-3333" + kLine + " " + kLine + kChoice))
      << shown;
  // The first typing echoes as typed, the retype as stars.
  EXPECT_TRUE(Has(shown, kNewPassword + "newpw"));
  EXPECT_TRUE(Has(shown, kRetype + "*****"));
  EXPECT_TRUE(Has(shown, "Double Checking Your New Password"));
  EXPECT_TRUE(Has(shown, "(1) Your Password     : NEWPW" + kLine));
  EXPECT_TRUE(Has(shown, "Changing Phone # "));
  EXPECT_TRUE(Has(shown, "(2) Your Phone Number : 555-123-4567" + kLine));  // as typed
  EXPECT_TRUE(Has(shown, "Now Saveing"));
  EXPECT_TRUE(shown.ends_with(kMenuPrompt));

  const formats::UserRecord stored = Stored();
  EXPECT_EQ(stored.password, "NEWPW     ");
  EXPECT_EQ(stored.phone, "555-123-4567");
  EXPECT_EQ(stored.name, std::string("JOE CALLER").append(20, ' '));
  EXPECT_EQ(stored.level, 100);
  EXPECT_EQ(stored.refNumber, 5);

  // The local screen never shows a password: stars in their place.
  const std::string& local = script().Local();
  EXPECT_FALSE(Has(local, "OLDPW")) << local;
  EXPECT_FALSE(Has(local, "NEWPW") || Has(local, "newpw")) << local;
  EXPECT_TRUE(Has(local, "(1) Your Password     : *****"));
}

TEST_F(OwnRecord, AMistypedRetypeKeepsTheOldPasswordAndAsksAgain) {
  script().Type("1", kChoice);
  script().Type("newpw\r", kNewPassword);
  script().Type("newpx\r", kRetype);
  script().Type("\r", kNewPassword);  // gives up
  script().Type("q", kChoice);
  ASSERT_TRUE(session_.Run(AlterOwnRecord).atPrompt);
  const std::string& shown = script().Caller();
  EXPECT_TRUE(Has(shown, "*****\r\n\r " + kLine + "Oops, Error in entry. Retry:" + kLine + " " + kLine + kNewPassword))
      << shown;
  EXPECT_TRUE(Has(shown, kNewPassword + "\r\n\r " + kLine + "(1) Your Password     : OLDPW")) << shown;
  EXPECT_EQ(USER.UPW, "OLDPW     ");
  EXPECT_EQ(Stored().password, "OLDPW     ");
}

// Q leaves without writing; the change stays the call's, and the good-bye
// writes it with the rest of the record.
TEST_F(OwnRecord, QuitLeavesTheChangeForTheGoodbye) {
  script().Type("2", kChoice);
  script().Type("999-888-7777\r", kPhone);
  script().Type("q", kChoice);
  script().Type("g", kMenuPrompt);
  script().Type("n", "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ");
  EXPECT_EQ(session_.Run(AlterOwnRecord).end, RunEnd::kRestart);
  EXPECT_EQ(USER.UPH, "999-888-7777");
  EXPECT_EQ(Stored().phone, "999-888-7777");
}

// Any other key goes to the password change, without its heading.
TEST_F(OwnRecord, AnotherKeyGoesToThePasswordChange) {
  script().Type("z", kChoice);
  script().Type("\r", kNewPassword);
  script().Type("q", kChoice);
  ASSERT_TRUE(session_.Run(AlterOwnRecord).atPrompt);
  const std::string& shown = script().Caller();
  EXPECT_TRUE(Has(shown, kChoice + " " + kLine + kNewPassword)) << shown;
  EXPECT_FALSE(Has(shown, "Changing Password"));
}

TEST(OwnStats, TimeDateLevelAndConnectTime) {
  BoardSession session;
  session.LogOn(session.AddUser("JOE CALLER", "PW", 100));
  session.script().Type("x", kAnyKey);
  ASSERT_TRUE(session.Run(ShowUserStats).atPrompt);
  const std::string& shown = session.script().Caller();
  EXPECT_TRUE(shown.starts_with(" " + kLine + "The time is    : " + platform::TimeText() + kLine +
                                "The Date is    : " + platform::DateText() + kLine + "Security Level : 100" + kLine +
                                "Connect time   : 0:00" + kLine + " " + kLine + kAnyKey))
      << shown;
}

}  // namespace
}  // namespace bbs

// The good-bye of a logged-on caller and the end of the call, in-process:
// what the caller is told, and what the user record, the configuration, the
// callers list and the name index keep of the call.
#include "bbs/modem/logoff.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/users/user_file.h"
#include "formats/callers_list.h"
#include "formats/name_index.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;

formats::UserRecord StoredUser(const BoardSession& session, int record) {
  return formats::DecodeUserRecord(session.site().Read("KORVOUSR.HDR").substr((record - 1) * 76, 76));
}

class Goodbye : public ::testing::Test {
 protected:
  Goodbye() {
    formats::UserRecord john;
    john.name = "JOHN DOE";
    john.password = "SECRET";
    john.phone = "123-456-7890";
    john.refNumber = 1;
    john.lastDate = "01-01-2020";
    john.lastTime = "01:02:03";
    john.level = 100;
    john.waiting = 4;
    session_.LogOn(session_.AddUser(john));
    SITE.NEXTMSG = 17;
    SITE.CNUM = 41;
  }
  BoardSession session_;
};

TEST_F(Goodbye, TellsTheCallerAndWritesTheCallIntoTheRecord) {
  const doubles::Outcome outcome = session_.Run(bbs::Goodbye);
  ASSERT_EQ(outcome.end, RunEnd::kRestart);

  const std::string& shown = session_.script().Caller();
  const std::size_t nowAt = shown.find("It Is Now        : ");
  ASSERT_NE(nowAt, std::string::npos) << shown;
  const std::string now = shown.substr(nowAt + 19, 8);
  EXPECT_TRUE(Has(shown, "You Logged On At : " + CALL.LO + "\r")) << shown;
  EXPECT_TRUE(Has(shown, "You Were Caller Number [ 41 ]\r")) << shown;
  EXPECT_TRUE(Has(shown, "Connect Time     : 0:00\r")) << shown;
  EXPECT_TRUE(Has(shown, "Good-Bye an 73's : JOHN DOE\r")) << shown;  // without the fill
  EXPECT_TRUE(Has(shown, "Please call again !\r\n\r")) << shown;

  // Last call now, nothing waiting, the message counter as the new-mail
  // mark; the rest as it was.
  const formats::UserRecord stored = StoredUser(session_, 1);
  EXPECT_EQ(stored.name, std::string("JOHN DOE").append(22, ' '));
  EXPECT_EQ(stored.password, "SECRET    ");
  EXPECT_EQ(stored.phone, "123-456-7890");
  EXPECT_EQ(stored.level, 100);
  EXPECT_EQ(stored.waiting, 0);
  EXPECT_EQ(stored.refNumber, 17);
  EXPECT_EQ(stored.lastDate, platform::DateText());
  EXPECT_EQ(stored.lastTime, now);

  // The caller number moves on; the callers list gains the call.
  const std::string config = session_.site().Read("KORVOCFG.DAT");
  EXPECT_TRUE(config.ends_with("\r\n 17 \r\n 42 \r\n")) << config;
  const auto callers = formats::ParseCallersList(session_.site().Read("KORVOLOG.DAT"));
  ASSERT_FALSE(callers.empty());
  EXPECT_EQ(callers.back().name, std::string("JOHN DOE").append(22, ' '));
  EXPECT_EQ(callers.back().logon, CALL.LO);
  EXPECT_EQ(callers.back().logoff, now);
}

// A caller registered during this call was appended to the name index;
// the good-bye puts the index back in order for the next logon's search.
TEST_F(Goodbye, OfANewUserSortsTheNameIndex) {
  session_.AddUser("ZED ZULU", "PW", 10);
  session_.LogOn(session_.AddUser("ANN ADAMS", "PW", 10));
  USER.NEWU = "Y";
  ASSERT_EQ(session_.Run(bbs::Goodbye).end, RunEnd::kRestart);
  std::string names;
  for (const auto& entry : formats::ParseNameIndex(session_.site().Read("KORVOUSR.REF"))) {
    names += entry.name + "=" + std::to_string(static_cast<int>(entry.record)) + " ";
  }
  EXPECT_EQ(names, "ANN ADAMS=3 JOHN DOE=1 ZED ZULU=2 ");
}

TEST_F(Goodbye, OfAStopFromOutsideSaysWhyFirst) {
  ASSERT_EQ(session_.Run(ShutdownGoodbye).end, RunEnd::kRestart);
  const std::string& shown = session_.script().Caller();
  const std::size_t why = shown.find("Sorry, System Failure, SHUTTING DOWN, call back later.");
  ASSERT_NE(why, std::string::npos) << shown;
  EXPECT_LT(why, shown.find("Good-Bye an 73's : JOHN DOE"));
  EXPECT_EQ(StoredUser(session_, 1).waiting, 0);
}

}  // namespace
}  // namespace bbs

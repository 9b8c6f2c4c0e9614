// The caller's list of users (main menu U), in-process: the match text,
// the counts of index entries, the page prompt every 20 and the stop and
// non-stop keys.
#include "bbs/users/user_list.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/return_points.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Count;
using doubles::kAnyKey;
using doubles::kLine;
using doubles::kPagePrompt;

const std::string kMatch = "Enter Name to match [Cr/All] => ";

class UserList : public ::testing::Test {
 protected:
  // JOHN SMITH, ANN ADAMS, BOB SMITHERS, then `more` users named USER n.
  explicit UserList(int more = 0) {
    session_.LogOn(session_.AddUser("JOHN SMITH", "PW", 100));
    session_.AddUser("ANN ADAMS", "PW", 100);
    session_.AddUser("BOB SMITHERS", "PW", 100);
    for (int n = 1; n <= more; ++n) session_.AddUser("USER " + std::to_string(n), "PW", 100);
  }
  std::string Run() {
    const doubles::Outcome outcome = session_.Run(ListUsers);
    EXPECT_TRUE(outcome.atPrompt) << outcome.stalledOn;
    return session_.script().Caller();
  }
  doubles::CallScript& script() { return session_.script(); }
  BoardSession session_;
};

TEST_F(UserList, AnEmptyMatchListsEveryName) {
  script().Type("\r", kMatch);
  script().Type("x", kAnyKey);
  const std::string shown = Run();
  EXPECT_NE(shown.find("Use (P) or (S) to PAUSE or STOP Anytime !" + kLine + "JOHN SMITH" + kLine + "ANN ADAMS" +
                       kLine + "BOB SMITHERS" + kLine + " " + kLine + "Total Number Of Users : 3" + kLine + " " +
                       kLine + "**** End Of List ****" + kLine + kAnyKey),
            std::string::npos)
      << shown;
}

TEST_F(UserList, AMatchShowsTheNamesHoldingItAndStillCountsEveryEntry) {
  script().Type("smi\r", kMatch);
  script().Type("x", kAnyKey);
  const std::string shown = Run();
  EXPECT_NE(shown.find("JOHN SMITH" + kLine + "BOB SMITHERS" + kLine + " " + kLine + "Total Number Of Users : 3"),
            std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("ANN ADAMS"), std::string::npos);
}

class LongUserList : public UserList {
 protected:
  LongUserList() : UserList(40) {}  // 43 entries
};

TEST_F(LongUserList, PausesEveryTwentyAndTheStopKeyEndsIt) {
  script().Type("\r", kMatch);
  script().Type("\r", kPagePrompt);  // carry on after the first page
  script().Type("s", kPagePrompt);   // and stop at the second
  script().Type("x", kAnyKey);
  const std::string shown = Run();
  EXPECT_EQ(Count(shown, kPagePrompt), 2u) << shown;
  // The first page ends with the 20th entry (USER 17), the second with the 40th.
  EXPECT_NE(shown.find("USER 17\r\r\n" + kPagePrompt), std::string::npos) << shown;
  EXPECT_NE(shown.find("USER 37\r\r\n" + kPagePrompt), std::string::npos) << shown;
  EXPECT_EQ(shown.find("USER 38"), std::string::npos);
  EXPECT_NE(shown.find("Number of users seen : 40" + kLine), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Total Number Of Users"), std::string::npos);
}

TEST_F(LongUserList, AfterTheNonStopKeyNoPagePromptFollows) {
  script().Type("\r", kMatch);
  script().Type("n", kPagePrompt);
  script().Type("x", kAnyKey);
  const std::string shown = Run();
  EXPECT_EQ(Count(shown, kPagePrompt), 1u) << shown;
  EXPECT_NE(shown.find("USER 40" + kLine + " " + kLine + "Total Number Of Users : 43"), std::string::npos) << shown;
}

}  // namespace
}  // namespace bbs

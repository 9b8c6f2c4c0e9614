#include "bbs/users/user_maintenance.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kMenuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,R,S,U,W,X,Y,? ]=> ";
const std::string kSysopPrompt = " S-Menu:=[ A,B,C,D,E,F,G,K,L,M,N,P,R,S,T,U,V,X,Z,$,? ]=> ";
const std::string kFields = "Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => ";
const std::string kLine = "\r\r\n\r";

formats::UserRecord JohnSmith() {
  formats::UserRecord user;
  user.name = "JOHN SMITH";
  user.password = "@LOCKED";
  user.phone = "555-111-2222";
  user.refNumber = 12;
  user.lastDate = "01-01-2026";
  user.lastTime = "12:00:00";
  user.level = 100;
  user.waiting = 3;
  return user;
}

// The operator at the sysop menu, about to edit JOHN SMITH (record 2).
class UserEditor : public ::testing::Test {
 protected:
  UserEditor() {
    session_.LogOn(session_.AddUser("THE OPERATOR", "MASTER", 6000));
    session_.AddUser(JohnSmith());
    original_ = session_.site().Read("KORVOUSR.HDR");
    script().Type("+", kMenuPrompt);
  }
  std::size_t Type(const std::string& keys, const std::string& after) {
    script().Type(keys, after);
    return typed_++;
  }
  void Field(const std::string& key, const std::string& prompt, const std::string& reply) {
    Type(key, kFields);
    Type(reply + "\r", prompt);
  }
  std::string StoredRecord(int record) const {
    return session_.site().Read("KORVOUSR.HDR").substr((record - 1) * formats::kUserRecordLength,
                                                       formats::kUserRecordLength);
  }
  doubles::CallScript& script() { return session_.script(); }

  BoardSession session_;
  std::string original_;
  std::size_t typed_ = 1;
};

TEST_F(UserEditor, ShowsTheRecordAndQuitDropsEveryChange) {
  Type("u", kSysopPrompt);
  Type("nobody\r", "User Name => ");
  const std::size_t found = Type("john smith\r", "User Name => ");
  Field("1", "New Password => ", "other");
  Field("2", "New Phone Number => ", "999-999-9999");
  Field("3", "New Ref Num => ", "40");
  Field("4", "New Security Level => ", "200");
  const std::size_t quit = Type("q", kFields);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  EXPECT_NE(script().CallerAfter(found - 1).find("User not found !" + kLine), std::string::npos);
  EXPECT_EQ(script().CallerAfter(found),
            "john smith\r\n\rPlease wait...while processing !" + kLine + kLine +
                "    Name           : JOHN SMITH" + kLine +
                "(1) Password       : @******" + kLine +  // the lock mark shows
                "(2) Phone Number   : 555-111-2222" + kLine + "(3) Last Ref Num   : 12" + kLine +
                "    Date Last on   : 01-01-2026" + kLine + "    Time Last on   : 12:00:00" + kLine +
                "(4) Security Level : 100" + kLine + "    Messages Wtng. : 3" + kLine + " " + kLine + kFields);
  EXPECT_EQ(script().CallerAfter(quit).rfind("Quit" + kLine, 0), 0u);
  EXPECT_EQ(session_.site().Read("KORVOUSR.HDR"), original_);
  EXPECT_NE(session_.site().Read("ACTIVITY.LOG").find(" Sysop Edited User JOHN SMITH"), std::string::npos);
}

TEST_F(UserEditor, SavesTheFieldsInTheirLimits) {
  Type("u", kSysopPrompt);
  Type("john smith\r", "User Name => ");
  const std::size_t invalid = Type("7", kFields);
  // Levels out of 1..6000 and text are refused; the list shows the level.
  std::vector<std::pair<std::size_t, int>> levels;
  for (auto [typed, level] : {std::pair{"0", 100}, {"6001", 100}, {"abc", 100}, {"1", 1}, {"6000", 6000}}) {
    Field("4", "New Security Level => ", typed);
    levels.emplace_back(Type("l", kFields), level);
  }
  Field("1", "New Password => ", "longer than ten");
  Field("2", "New Phone Number => ", "");  // empty: kept
  Field("3", "New Ref Num => ", "77");
  const std::size_t save = Type("s", kFields);
  // Back at the main menu the call is the operator's own again.
  Type("r", kSysopPrompt);
  const std::size_t stats = Type("y", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  EXPECT_EQ(script().CallerAfter(invalid).rfind("7 Is invalid" + kLine, 0), 0u);
  for (auto [listed, level] : levels) {
    const std::string shown = script().CallerAfter(listed);
    const std::size_t at = shown.find("(4) Security Level :");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(shown.substr(at + 20, shown.find(kLine, at) - at - 20), " " + std::to_string(level));
  }
  EXPECT_EQ(script().CallerAfter(save).rfind("Save" + kLine, 0), 0u);
  formats::UserRecord saved = JohnSmith();
  saved.password = "LONGER THA";
  saved.level = 6000;
  saved.refNumber = 77;
  EXPECT_EQ(StoredRecord(2), formats::EncodeUserRecord(saved));
  EXPECT_NE(script().CallerAfter(stats).find("Security Level : 6000" + kLine), std::string::npos);
  EXPECT_EQ(formats::DecodeUserRecord(StoredRecord(1)).name.substr(0, 12), "THE OPERATOR");
  const std::string log = session_.site().Read("ACTIVITY.LOG");
  EXPECT_NE(log.find(" Sysop Edited User JOHN SMITH"), std::string::npos) << log;
}

}  // namespace
}  // namespace bbs

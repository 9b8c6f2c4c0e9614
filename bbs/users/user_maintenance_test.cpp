/*
 * Drives the sysop's user tools through scripted calls and checks both the text the caller sees
 * and the bytes left in the files. Each test queues keys against the prompts they answer, runs the
 * session from a menu, and then looks up the output by the position of a typed entry in the
 * script. Positions count from 0 and go on counting over several runs of one session. Stored
 * records are compared in encoded form, so a change to a field that should have been left alone
 * also fails the test.
 */
#include "bbs/users/user_maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/steps.h"
#include "formats/user_record.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Count;
using doubles::kAnyKey;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kSysopPrompt;

// The script sends its keys when this text appears, so it must match the editor's prompt exactly.
const std::string kFields = "Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => ";
const std::string kDatePrompt = "after <MM-DD-YYYY>, Enter Date => ";

// The name index as stored: the name, then the record number as a number is shown.
std::string Index(const std::vector<std::pair<std::string, int>>& entries) {
  // Record 2 named B becomes "B", a line end, then " 2 " with a blank on both sides, and another
  // line end.
  std::string bytes;
  for (const auto& [name, record] : entries) bytes += name + "\r\n " + std::to_string(record) + " \r\n";
  return bytes;
}

// A user with every shown field filled, so the editor's display can be checked line by line. The
// level is above 0, which keeps the record in use, and the password starts with the lock marker.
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
  // The order matters: the operator is added first and gets record 1, JOHN SMITH gets record 2.
  // The copy of the file is taken once both are stored, and the "+" takes the call from the main
  // menu to the sysop menu.
  UserEditor() {
    session_.LogOn(session_.AddUser("THE OPERATOR", "MASTER", 6000));
    session_.AddUser(JohnSmith());
    original_ = session_.site().Read("KORVOUSR.HDR");
    script().Type("+", kMenuPrompt);
  }
  // Returns the position of this entry in the script, which CallerAfter takes to give the output
  // from that entry's echo up to the next entry.
  std::size_t Type(const std::string& keys, const std::string& after) {
    script().Type(keys, after);
    return typed_++;
  }
  // Adds two entries, the field's key and then the reply, so the positions move on by two.
  void Field(const std::string& key, const std::string& prompt, const std::string& reply) {
    Type(key, kFields);
    Type(reply + "\r", prompt);
  }
  std::string StoredRecord(int record) const {
    // Records have a fixed length and are numbered from 1: record 1 starts at offset 0, record 2
    // at kUserRecordLength.
    return session_.site().Read("KORVOUSR.HDR").substr((record - 1) * formats::kUserRecordLength,
                                                       formats::kUserRecordLength);
  }
  doubles::CallScript& script() { return session_.script(); }

  BoardSession session_;
  std::string original_;
  // Starts at 1 because the constructor's "+" already holds position 0.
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
  // The entry before "john smith" is the unknown name, which must be refused and asked for again.
  EXPECT_NE(script().CallerAfter(found - 1).find("User not found !" + kLine), std::string::npos);
  // Compared in full, up to the next prompt, so an extra or missing line in the display fails as
  // well.
  EXPECT_EQ(script().CallerAfter(found),
            "john smith\r\n\rPlease wait...while processing !" + kLine + kLine +
                "    Name           : JOHN SMITH" + kLine +
                "(1) Password       : @******" + kLine +  // the lock mark shows
                "(2) Phone Number   : 555-111-2222" + kLine + "(3) Last Ref Num   : 12" + kLine +
                "    Date Last on   : 01-01-2026" + kLine + "    Time Last on   : 12:00:00" + kLine +
                "(4) Security Level : 100" + kLine + "    Messages Wtng. : 3" + kLine + " " + kLine + kFields);
  EXPECT_EQ(script().CallerAfter(quit).rfind("Quit" + kLine, 0), 0u);
  // Four fields were changed in the editor, yet the file must be the same byte for byte, since "Q"
  // writes nothing.
  EXPECT_EQ(session_.site().Read("KORVOUSR.HDR"), original_);
  EXPECT_NE(session_.site().Read("ACTIVITY.LOG").find(" Sysop Edited User JOHN SMITH"), std::string::npos);
}

TEST_F(UserEditor, SavesTheFieldsInTheirLimits) {
  Type("u", kSysopPrompt);
  Type("john smith\r", "User Name => ");
  const std::size_t invalid = Type("7", kFields);
  // Levels out of 1..6000 and text are refused; the list shows the level.
  std::vector<std::pair<std::size_t, int>> levels;
  // Each reply is followed by "L", and the pair holds the level that list must show. The first
  // three are refused and leave 100; then 1 and 6000, the two ends of the range, are taken.
  for (auto [typed, level] : {std::pair{"0", 100}, {"6001", 100}, {"abc", 100}, {"1", 1}, {"6000", 6000}}) {
    Field("4", "New Security Level => ", typed);
    levels.emplace_back(Type("l", kFields), level);
  }
  // Replies are turned to capitals and the record keeps ten characters, so this is stored as
  // "LONGER THA".
  Field("1", "New Password => ", "longer than ten");
  Field("2", "New Phone Number => ", "");  // empty: kept
  Field("3", "New Ref Num => ", "77");
  const std::size_t save = Type("s", kFields);
  // Back at the main menu the call is the operator's own again.
  Type("r", kSysopPrompt);
  // The user's own statistics read the current-user fields, so they show whose record the call
  // holds after the save.
  const std::size_t stats = Type("y", kMenuPrompt);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  EXPECT_EQ(script().CallerAfter(invalid).rfind("7 Is invalid" + kLine, 0), 0u);
  for (auto [listed, level] : levels) {
    const std::string shown = script().CallerAfter(listed);
    const std::size_t at = shown.find("(4) Security Level :");
    ASSERT_NE(at, std::string::npos);
    // The label is 20 characters long; what follows up to the line end is the number with its
    // leading blank.
    EXPECT_EQ(shown.substr(at + 20, shown.find(kLine, at) - at - 20), " " + std::to_string(level));
  }
  EXPECT_EQ(script().CallerAfter(save).rfind("Save" + kLine, 0), 0u);
  formats::UserRecord saved = JohnSmith();
  saved.password = "LONGER THA";
  saved.level = 6000;
  saved.refNumber = 77;
  // Date, time and waiting messages were not edited and must come through the save unchanged; so
  // must the phone number, whose reply was empty.
  EXPECT_EQ(StoredRecord(2), formats::EncodeUserRecord(saved));
  EXPECT_NE(script().CallerAfter(stats).find("Security Level : 6000" + kLine), std::string::npos);
  // Saving record 2 must not have written over the operator's record.
  EXPECT_EQ(formats::DecodeUserRecord(StoredRecord(1)).name.substr(0, 12), "THE OPERATOR");
  const std::string log = session_.site().Read("ACTIVITY.LOG");
  EXPECT_NE(log.find(" Sysop Edited User JOHN SMITH"), std::string::npos) << log;
}

TEST_F(UserEditor, DeleteFreesTheRecordAndOnlyThatName) {
  // Gets record 3. The name is the beginning of the one being deleted, so a comparison by part of
  // the name would take this entry too.
  session_.AddUser("JOHN", "PW", 100);
  Type("u", kSysopPrompt);
  Type("john smith\r", "User Name => ");
  Field("2", "New Phone Number => ", "000-000-0000");
  Type("d", kFields);
  // Any answer but Y goes back to the field prompt with the changes so far still in hand, so the
  // second "D" can follow directly.
  const std::size_t no = Type("n", "Delete this user (Y/N) ? ");
  Type("d", kFields);
  const std::size_t yes = Type("y", "Delete this user (Y/N) ? ");
  Type("u", kSysopPrompt);
  // Looking the name up again shows that it has left the index; the empty reply after it leaves
  // the editor.
  const std::size_t again = Type("john smith\r", "User Name => ");
  Type("\r", "User Name => ");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  EXPECT_EQ(script().CallerAfter(no).rfind("No" + kLine + kFields, 0), 0u) << script().CallerAfter(no);
  EXPECT_EQ(script().CallerAfter(yes).rfind("Yes" + kLine + "Please Wait ..." + kLine, 0), 0u);
  EXPECT_NE(script().CallerAfter(yes).find(kSysopPrompt), std::string::npos);
  EXPECT_NE(script().CallerAfter(again).find("User not found !" + kLine), std::string::npos);
  // Freed with the change made before "D"; JOHN keeps his entry.
  formats::UserRecord freed = JohnSmith();
  freed.phone = "000-000-0000";
  freed.level = 0;
  EXPECT_EQ(StoredRecord(2), formats::EncodeUserRecord(freed));
  EXPECT_EQ(session_.site().Read("KORVOUSR.REF"), Index({{"THE OPERATOR", 1}, {"JOHN", 3}}));
  // The rewrite of the index must leave no work file behind.
  EXPECT_FALSE(std::filesystem::exists(session_.site().Directory() / "TEMPUSER"));
}

TEST_F(UserEditor, TheSortOrdersTheIndexByNameWhateverItsSize) {
  std::vector<std::pair<std::string, int>> many;  // more than the site's users
  // Filled from 60 down to 1, so the input is in reverse order. Numbers are padded to three digits
  // to make text order agree with number order: "NAME 009" comes before "NAME 010".
  for (int n = 60; n > 0; --n) many.emplace_back("NAME " + std::string(n < 10 ? "00" : "0") + std::to_string(n), n);
  std::vector<std::pair<std::string, int>> sorted(many.rbegin(), many.rend());
  // Each pair is the index before and after the sort. The record numbers must travel with their
  // names, and an empty index must stay empty.
  const std::vector<std::pair<std::string, std::string>> cases{
      {Index({{"B", 2}, {"A", 1}, {"C", 3}}), Index({{"A", 1}, {"B", 2}, {"C", 3}})},
      {"", ""},
      {Index(many), Index(sorted)},
      // A name that begins another comes first.
      {Index({{"JOHN SMITH", 2}, {"JOHN", 3}, {"JOHNNY", 4}, {"ANN", 5}}),
       Index({{"ANN", 5}, {"JOHN", 3}, {"JOHN SMITH", 2}, {"JOHNNY", 4}})},
  };
  Type("a", kSysopPrompt);
  const std::size_t no = Type("n", "Continue (Y/N) ?");
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << script().Caller();
  EXPECT_EQ(script().CallerAfter(no).rfind("No" + kLine, 0), 0u);
  // THE OPERATOR still stands before JOHN SMITH, the order in which they were added; a sort would
  // have turned them round.
  EXPECT_EQ(session_.site().Read("KORVOUSR.REF"), Index({{"THE OPERATOR", 1}, {"JOHN SMITH", 2}}));
  for (const auto& [before, after] : cases) {
    // The index is replaced between runs, and the next run goes on from the sysop menu, where the
    // last one stopped.
    session_.site().Write("KORVOUSR.REF", before);
    const std::size_t first = Type("a", kSysopPrompt) ;
    Type("y", "Continue (Y/N) ?");
    ASSERT_TRUE(session_.Run(SysopMenu).atPrompt) << script().Caller();
    // The position after "a" is that of the "y" answer.
    EXPECT_EQ(script().CallerAfter(first + 1).rfind("Yes" + kLine + "Please wait..." + kLine + "No" + kLine, 0), 0u);
    EXPECT_EQ(session_.site().Read("KORVOUSR.REF"), after);
  }
}

// The operator at level 5000 may edit and may lower his own level; below
// 5000 the editor and the removal send him back at once.
TEST(UserTools, BelowLevel5000ARemoteOperatorIsSentBackAtOnce) {
  BoardSession session;
  session.LogOn(session.AddUser("THE OPERATOR", "MASTER", 5000));
  formats::UserRecord old = JohnSmith();
  // Old enough for the removal to take, so an unchanged record 2 means something at the end.
  old.lastDate = "01-01-1980";
  session.AddUser(old);
  // From record 2 on, because record 1 is meant to change.
  const std::string before = session.site().Read("KORVOUSR.HDR").substr(formats::kUserRecordLength);
  auto& script = session.script();
  script.Type("+", kMenuPrompt);
  script.Type("u", kSysopPrompt);
  script.Type("the operator\r", "User Name => ");
  script.Type("4", kFields);
  // He edits his own record, so the save reloads it and the new level counts at once, within the
  // same call.
  script.Type("4999\r", "New Security Level => ");
  script.Type("s", kFields);
  script.Type("u", kSysopPrompt);
  script.Type("o", kSysopPrompt);
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << script.Caller();
  // Positions in the script: "+" is 0 and the save is 5, so 6 and 7 are the "u" and "o" typed
  // after the level fell. Both must echo and lead straight back to the sysop prompt.
  for (auto [typing, echo] : {std::pair{6, "Edit Users"}, {7, "Del Old User"}}) {
    const std::string shown = script.CallerAfter(typing);
    EXPECT_EQ(shown.rfind(std::string(echo) + kLine, 0), 0u) << shown;
    EXPECT_EQ(shown.find("User Name"), std::string::npos);
    EXPECT_EQ(shown.find("Delete Users"), std::string::npos);
    EXPECT_NE(shown.find(kSysopPrompt), std::string::npos);
  }
  EXPECT_EQ(formats::DecodeUserRecord(session.site().Read("KORVOUSR.HDR").substr(0, formats::kUserRecordLength)).level,
            4999);
  EXPECT_EQ(session.site().Read("KORVOUSR.HDR").substr(formats::kUserRecordLength), before);
}

TEST(UserTools, OldUsersGoUpToTheCutOffButNeverRecord1) {
  BoardSession session;
  // Dates on both sides of the cut-off 06-30-1990 and on the day itself. LAST YEAR and THIS
  // CENTURY would be judged wrongly if the dates were compared as text, month first. The operator
  // has the oldest date, but holds record 1.
  const std::vector<std::pair<std::string, std::string>> users{
      {"THE OPERATOR", "01-01-1980"}, {"LAST YEAR", "12-31-1989"}, {"JANUARY", "01-15-1990"},
      {"ON THE DAY", "06-30-1990"},   {"DAY AFTER", "07-01-1990"},  {"THIS CENTURY", "03-04-2021"}};
  std::vector<formats::UserRecord> records;
  for (const auto& [name, date] : users) {
    formats::UserRecord user;
    user.name = name;
    // The list is empty only on the first round, so the first user becomes the operator, here and
    // in the level below.
    user.password = records.empty() ? "MASTER" : "PW";
    user.phone = "555-000-0000";
    user.lastDate = date;
    user.lastTime = "10:00:00";
    user.level = records.empty() ? 6000 : 100;
    records.push_back(user);
    session.AddUser(user);
  }
  session.LogOn(1);
  // Both files joined in one string, so a single comparison covers the records and the index.
  const std::string before = session.site().Read("KORVOUSR.HDR") + session.site().Read("KORVOUSR.REF");
  auto& script = session.script();
  script.Type("+", kMenuPrompt);
  script.Type("o", kSysopPrompt);
  const std::vector<std::pair<std::string, std::string>> wrong{
      {"13-01-1990", "Improper Month...Try Again"}, {"01-32-1990", "Improper Date....Try Again"},
      {"01-01-1800", "Improper Year....Try Again"}, {"1-1-1990", "Wrong Format, Try Again !"}};
  // One bad date for each message; the date prompt comes back each time, so these take positions 2
  // to 5.
  for (const auto& [typed, message] : wrong) script.Type(typed + "\r", kDatePrompt);
  // A year of this century is a date too; "No" leaves everything.
  script.Type("01-01-2000\r", kDatePrompt);
  // The position of the accepted date, not of the "n": the question with the cut-off in it is
  // shown right after that date.
  const std::size_t no = 6;
  script.Type("n", "Are You Sure (Y/N) ? ");
  ASSERT_TRUE(session.Run(MainMenu).atPrompt) << script.Caller();
  for (std::size_t i = 0; i < wrong.size(); ++i) {
    const std::string shown = script.CallerAfter(2 + i);
    EXPECT_EQ(shown.rfind(wrong[i].first + "\r\n\r" + wrong[i].second + kLine, 0), 0u) << shown;
    EXPECT_NE(shown.find(kDatePrompt), std::string::npos);
  }
  EXPECT_NE(script.CallerAfter(no).find("Users who have not Logged after 01-01-2000 will be removed\a" + kLine),
            std::string::npos);
  EXPECT_EQ(session.site().Read("KORVOUSR.HDR") + session.site().Read("KORVOUSR.REF"), before);

  script.Type("o", kSysopPrompt);
  script.Type("06-30-1990\r", kDatePrompt);
  // The first run used positions 0 to 7, so "o" is 8, the date 9 and this "y" 10.
  const std::size_t yes = 10;
  script.Type("y", "Are You Sure (Y/N) ? ");
  script.Type("r", kSysopPrompt);
  const std::size_t stats = 12;
  script.Type("y", kMenuPrompt);
  ASSERT_TRUE(session.Run(SysopMenu).atPrompt) << script.Caller();
  EXPECT_EQ(script.CallerAfter(yes).rfind("Yes" + kLine + "Please wait..." + kLine, 0), 0u);
  // The operator's own record is the current one again.
  EXPECT_NE(script.CallerAfter(stats).find("Security Level : 6000" + kLine), std::string::npos);
  // Entries 2 to 4 are gone, and the rest keep their order and record numbers: freeing a record
  // does not move those behind it.
  EXPECT_EQ(session.site().Read("KORVOUSR.REF"), Index({{"THE OPERATOR", 1}, {"DAY AFTER", 5}, {"THIS CENTURY", 6}}));
  const std::string stored = session.site().Read("KORVOUSR.HDR");
  for (std::size_t i = 0; i < records.size(); ++i) {
    formats::UserRecord expected = records[i];
    // Index i is record i + 1, so 1 to 3 are LAST YEAR, JANUARY and ON THE DAY. Only their level
    // changes; name, password and dates stay in the freed record.
    if (i >= 1 && i <= 3) expected.level = 0;
    EXPECT_EQ(stored.substr(i * formats::kUserRecordLength, formats::kUserRecordLength),
              formats::EncodeUserRecord(expected)) << records[i].name;
  }
  EXPECT_FALSE(std::filesystem::exists(session.site().Directory() / "TEMPUSER"));
  // Both visits are logged, the one answered with "n" as well.
  EXPECT_EQ(Count(session.site().Read("ACTIVITY.LOG"), " Sysop Delete OLD Users"), 2u);
}

// Nobody answers the field prompt: the warning, the log-off, and the
// good-bye writes the operator's record, never the one being edited.
TEST_F(UserEditor, AnOperatorLoggedOffInTheEditorLeavesTheEditedRecordAlone) {
  Type("u", kSysopPrompt);
  Type("john smith\r", "User Name => ");
  // This change is never saved, so it must be gone once the call has ended.
  Field("2", "New Phone Number => ", "000-000-0000");
  script().WaitOut();
  // Kept to show that the log-off does write record 1; without that, an unchanged record 2 would
  // prove little.
  const std::string operatorBefore = StoredRecord(1);
  EXPECT_EQ(session_.Run(MainMenu).end, RunEnd::kRestart);
  EXPECT_NE(script().Caller().find("Logoff in 60 Seconds UNLESS Key Pressed !\a"), std::string::npos);
  EXPECT_EQ(StoredRecord(2), formats::EncodeUserRecord(JohnSmith()));
  const formats::UserRecord operatorAfter = formats::DecodeUserRecord(StoredRecord(1));
  EXPECT_NE(StoredRecord(1), operatorBefore);
  EXPECT_EQ(operatorAfter.level, 6000);
  // Had the good-bye used the edited user's fields, JOHN SMITH's name and level would now stand in
  // record 1.
  EXPECT_EQ(operatorAfter.name.substr(0, 12), "THE OPERATOR");
  const std::string callers = session_.site().Read("KORVOLOG.DAT");
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = callers.find("\r\n", at) + 2;
  // The caller log, too, must name the operator and not the user who was open in the editor.
  EXPECT_EQ(callers.substr(at, 12), "THE OPERATOR") << callers;
}
}  // namespace
}  // namespace bbs

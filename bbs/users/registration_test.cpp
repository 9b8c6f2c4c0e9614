/*
 * Plays scripted callers through SignOn, then checks what the screen showed and which bytes the
 * site's files hold. A test queues its answers in order, each tied to the prompt it waits for,
 * before Run plays them, so a question that moves breaks the script. An existing user decides the
 * path: on an empty site the new caller gets the sysop level, otherwise the level set in the
 * options. Files are also read before Run where a test has to prove that something stayed the
 * same.
 */
#include "bbs/users/registration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "bbs/users/logon.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::FileLine;

const std::string kNamePrompt = "Your Full Name -> ";
const std::string kRecheck = "Recheck, Is your name spelled correctly ? ";
const std::string kRegister = "(Y)es, I wish to Register; (N)o log me off => ";
const std::string kPhonePrompt = "Phone # you are CALLING From [XXX-XXX-XXXX]=> ";
const std::string kPasswordPrompt = "Create a Password [Not more than 10 Char.] => ";
const std::string kSummaryOk = "Is the above information correct ? ";

// A registration given up (a "no" to the summary, an empty password, a
// hang-up at the password) leaves the user file and the index as they were.
TEST(Registration, AnAbandonedOneWritesNothing) {
  doubles::SiteOptions options;
  options.maxUsers = 5;
  BoardSession session(BoardSession::Who::kCaller, options);
  // With this record in place the new caller is not the first of the site, so he takes the
  // ordinary path; the limit of 5 users leaves room for him.
  session.AddUser("THE SYSOP", "MASTER", 6000);
  const std::string users = session.site().Read("KORVOUSR.HDR");
  const std::string index = session.site().Read("KORVOUSR.REF");
  auto& script = session.script();
  // The three answers from the name prompt to the phone question. The ANSI question stands outside
  // because the script meets it once for the call, while the caller comes back to the name prompt
  // later.
  auto startRegistration = [&] {
    script.Type("new guy\r", kNamePrompt);
    script.Type("y", kRecheck);
    script.Type("y", kRegister);
  };
  script.Type("n", "Use ANSI Color ? ");
  startRegistration();
  script.Type("555-123-4567\r", kPhonePrompt);
  script.Type("secret\r", kPasswordPrompt);
  script.Type("n", kSummaryOk);
  // Back to the name question, the rules and the questions again; an empty
  // password then goes back to the name prompt. The caller starts once more
  // and hangs up at the password.
  script.Type("y", kRecheck);
  script.Type("y", kRegister);
  script.Type("555-123-4567\r", kPhonePrompt);
  script.Type("\r", kPasswordPrompt);
  startRegistration();
  script.Type("555-123-4567\r", kPhonePrompt);
  script.HangUp(kPasswordPrompt);
  EXPECT_EQ(session.Run(SignOn).end, RunEnd::kRestart);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(session.site().Read("KORVOUSR.HDR"), users);
  EXPECT_EQ(session.site().Read("KORVOUSR.REF"), index);
  EXPECT_FALSE(platform::FileExists((session.site().Directory() / "NEWUSER.LOG").string()));
  const std::string log = session.site().Read("ACTIVITY.LOG");
  // One password was typed in full before the summary was refused, so this also pins that the log
  // line waits for the yes to the summary.
  EXPECT_EQ(log.find(" New User Password"), std::string::npos) << log;
  // Nobody logged on: the callers list says so and the number goes on.
  EXPECT_EQ(FileLine(session.site().Read("KORVOLOG.DAT"), 3), "HANGUP CALL");
  EXPECT_EQ(FileLine(session.site().Read("KORVOCFG.DAT"), 11), " 2 ");
  for (const char* name : {"ACTIVITY.LOG", "KORVOLOG.DAT"}) {
    std::string text = session.site().Read(name);
    // The password was typed in small letters but is kept in capitals, so the text is folded to
    // capitals to catch it in either case. The cast to unsigned char is needed because toupper is
    // undefined for most negative values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << name;
  }
}

// The first caller of a site becomes its sysop.
TEST(Registration, TheFirstUserIsTheSysop) {
  doubles::SiteOptions options;
  // A level other than 6000, so the check on the stored record shows that the first user does not
  // get the site's level for new users.
  options.newUserLevel = 15;
  BoardSession session(BoardSession::Who::kCaller, options);
  auto& script = session.script();
  script.Type("n", "Use ANSI Color ? ");
  script.Type("zed first\r", kNamePrompt);
  script.Type("y", kRecheck);
  script.Type("y", kRegister);
  script.Type("123-456-7890\r", kPhonePrompt);
  script.Type("secret\r", kPasswordPrompt);
  script.Type("y", kSummaryOk);
  script.Type("x", "Press any key to continue .....");
  script.Type("secret\r", "Password Verification, Please Re-Enter => ");
  ASSERT_TRUE(session.Run(SignOn).atPrompt) << script.Caller();
  const formats::UserRecord first =
      formats::DecodeUserRecord(session.site().Read("KORVOUSR.HDR").substr(0, formats::kUserRecordLength));
  EXPECT_EQ(first.level, 6000);
  // Typed in small letters, stored in capitals and filled with blanks to ten characters.
  EXPECT_EQ(first.password, "SECRET    ");
  EXPECT_EQ(session.site().Read("KORVOUSR.REF"), "ZED FIRST\r\n 1 \r\n");
}

// The second caller of a site: the refused phone forms, a password one
// character too long, a mistyped verification that shows the password
// again; the record, the index entry and the new-user log line it leaves.
TEST(Registration, ThePhoneAndPasswordRulesAndWhatTheyStore) {
  doubles::SiteOptions options;
  options.maxUsers = 5;
  options.newUserLevel = 15;
  BoardSession session(BoardSession::Who::kCaller, options);
  session.AddUser("ZED FIRST", "SECRET", 6000);
  const std::string firstRecord = session.site().Read("KORVOUSR.HDR");
  auto& script = session.script();
  const std::string anyKey = "Press any key to continue .....";
  const std::string verify = "Password Verification, Please Re-Enter => ";
  script.Type("n", "Use ANSI Color ? ");
  script.Type("adam second\r", kNamePrompt);
  script.Type("y", kRecheck);
  script.Type("y", kRegister);
  // Blanks in place of dashes, thirteen characters, and nothing at all are refused; the twelve
  // digits and dashes that follow are accepted although both dashes stand at the end.
  for (const char* refused : {"123 456 7890\r", "123-456-78901\r", "\r"}) script.Type(refused, kPhonePrompt);
  script.Type("1234567890--\r", kPhonePrompt);
  // Places in the script, counted from 0: the opening answers are 0 to 3, the refused phones 4 to
  // 6, the good phone 7, so this password is 8. An answer added above shifts this and the later
  // numbers.
  const std::size_t tooLong = 8;
  script.Type("abcdefghijk\r", kPasswordPrompt);
  const std::size_t tenLong = 9;
  script.Type("abcdefghij\r", kPasswordPrompt);
  script.Type("y", kSummaryOk);
  script.Type("x", anyKey);
  const std::size_t mistyped = 12;
  script.Type("abcdefghi\r", verify);
  script.Type("x", anyKey);
  const std::size_t verified = 14;
  script.Type("abcdefghij\r", verify);
  ASSERT_TRUE(session.Run(SignOn).atPrompt) << script.Caller();
  for (std::size_t refused = 4; refused < 7; ++refused) {
    EXPECT_NE(script.CallerAfter(refused).find("Format MUST be as Indicated !"), std::string::npos) << refused;
    EXPECT_NE(script.CallerAfter(refused).find(kPhonePrompt), std::string::npos);
  }
  EXPECT_NE(script.CallerAfter(tooLong).find(kPasswordPrompt), std::string::npos);
  EXPECT_EQ(script.CallerAfter(tooLong).find(kSummaryOk), std::string::npos);
  EXPECT_NE(script.CallerAfter(tenLong).find("Password     : ABCDEFGHIJ\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(mistyped).find("Your password is : ABCDEFGHIJ\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(verified).find(anyKey), std::string::npos);

  formats::UserRecord second;
  second.name = "ADAM SECOND";
  second.password = "ABCDEFGHIJ";
  second.phone = "1234567890--";
  second.refNumber = 1;
  second.level = 15;
  const std::string users = session.site().Read("KORVOUSR.HDR");
  ASSERT_EQ(users.size(), firstRecord.size());
  // Record 2 and no other.
  EXPECT_EQ(users.substr(0, formats::kUserRecordLength), firstRecord.substr(0, formats::kUserRecordLength));
  EXPECT_EQ(users.substr(2 * formats::kUserRecordLength), firstRecord.substr(2 * formats::kUserRecordLength));
  const formats::UserRecord stored =
      formats::DecodeUserRecord(users.substr(formats::kUserRecordLength, formats::kUserRecordLength));
  // The date and time come from the clock, so they are copied from the stored record; the
  // comparison of the whole record then covers the other fields.
  second.lastDate = stored.lastDate;
  second.lastTime = stored.lastTime;
  EXPECT_EQ(users.substr(formats::kUserRecordLength, formats::kUserRecordLength), formats::EncodeUserRecord(second));
  EXPECT_EQ(stored.lastDate, platform::DateText());
  EXPECT_EQ(session.site().Read("KORVOUSR.REF"), "ZED FIRST\r\n 1 \r\nADAM SECOND\r\n 2 \r\n");
  const std::string newUsers = session.site().Read("NEWUSER.LOG");
  EXPECT_EQ(newUsers.substr(10), " " + newUsers.substr(11, 8) + "*ADAM SECOND*1234567890--\r\n") << newUsers;
  // The verification loop logs the password again, masked.
  const std::string log = session.site().Read("ACTIVITY.LOG");
  std::size_t masked = 0;
  // Ten stars and the line end must match exactly, so a line for the refused password of eleven
  // characters would not be counted here.
  for (std::size_t at = log.find(" New User Password: **********\r\n"); at != std::string::npos;
       at = log.find(" New User Password: **********\r\n", at + 1)) {
    ++masked;
  }
  EXPECT_EQ(masked, 2u) << log;
  // These nine letters are the common start of the three passwords typed, of 11, 10 and 9
  // characters, so one search covers them all.
  EXPECT_EQ(log.find("ABCDEFGHI"), std::string::npos);
}

}  // namespace
}  // namespace bbs

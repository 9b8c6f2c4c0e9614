#include "bbs/users/registration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "bbs/users/logon.h"
#include "platform/files.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kNamePrompt = "Your Full Name -> ";
const std::string kRecheck = "Recheck, Is your name spelled correctly ? ";
const std::string kRegister = "(Y)es, I wish to Register; (N)o log me off => ";
const std::string kPhonePrompt = "Phone # you are CALLING From [XXX-XXX-XXXX]=> ";
const std::string kPasswordPrompt = "Create a Password [Not more than 10 Char.] => ";
const std::string kSummaryOk = "Is the above information correct ? ";

// Line `n` (from 0) of a text file with CR LF line ends.
std::string FileLine(const std::string& text, int n) {
  std::size_t at = 0;
  for (int line = 0; line < n && at != std::string::npos; ++line) {
    at = text.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  return at == std::string::npos ? "" : text.substr(at, text.find("\r\n", at) - at);
}

// A registration given up (a "no" to the summary, an empty password, a
// hang-up at the password) leaves the user file and the index as they were.
TEST(Registration, AnAbandonedOneWritesNothing) {
  doubles::SiteOptions options;
  options.maxUsers = 5;
  BoardSession session(BoardSession::Who::kCaller, options);
  session.AddUser("THE SYSOP", "MASTER", 6000);
  const std::string users = session.site().Read("KORVOUSR.HDR");
  const std::string index = session.site().Read("KORVOUSR.REF");
  auto& script = session.script();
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
  EXPECT_EQ(log.find(" New User Password"), std::string::npos) << log;
  // Nobody logged on: the callers list says so and the number goes on.
  EXPECT_EQ(FileLine(session.site().Read("KORVOLOG.DAT"), 3), "HANGUP CALL");
  EXPECT_EQ(FileLine(session.site().Read("KORVOCFG.DAT"), 11), " 2 ");
  for (const char* name : {"ACTIVITY.LOG", "KORVOLOG.DAT"}) {
    std::string text = session.site().Read(name);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace bbs

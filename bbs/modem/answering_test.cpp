#include "bbs/modem/answering.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/session_state.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kAnyKey;

const std::string kBulletinPrompt = "What is your request? --->";

// The answered call runs the logon as a sub-dialogue and goes on from the
// welcome to the bulletin department, then the mail summary.
TEST(AnsweredCall, GoesFromTheWelcomeToTheBulletinsAndTheMailSummary) {
  BoardSession session;
  session.AddUser("JOHN DOE", "SECRET", 100);
  auto& script = session.script();
  script.Type("n", "Use ANSI Color ? ");
  script.Type("john doe\r", "Your Full Name -> ");
  script.Type("secret\r", "Your Password  -> ");
  for (int key = 0; key < 3; ++key) script.Type("x", kAnyKey);
  const std::size_t leave = 6;
  script.Type("\r", kBulletinPrompt);
  EXPECT_TRUE(session.Run(AnswerCall).atPrompt);
  const std::string& caller = script.Caller();
  const std::size_t welcome = caller.find("You Have Security Level.......... [ 100 ]");
  const std::size_t bulletins = caller.find("************ Bulletin Department ************");
  ASSERT_NE(welcome, std::string::npos) << caller;
  EXPECT_LT(welcome, bulletins);
  // Enter with the mail summary due leads to it.
  EXPECT_NE(script.CallerAfter(leave).find("Mail Waiting, Addressed to You :"), std::string::npos)
      << script.CallerAfter(leave);
  EXPECT_FALSE(CALL.newMailDue);
  EXPECT_NE(session.site().Read("ACTIVITY.LOG").find(" ANSWER/"), std::string::npos);
}

}  // namespace
}  // namespace bbs

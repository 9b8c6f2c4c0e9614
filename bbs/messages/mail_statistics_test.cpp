#include "bbs/messages/mail_state.h"
#include "bbs/messages/mail_statistics.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/message_base.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

bool purgeGoesOn = false;

// The purge calls the quiet pass and goes on from its return.
Step PurgeDone() {
  purgeGoesOn = true;
  EndRun(RunEnd::kExit);
}
Step Purge() {
  MAIL.QUIETSTAT = 1;
  return Call(MailStatistics, PurgeDone);
}

class QuietStatistics : public ::testing::TestWithParam<std::pair<int, int>> {};

// The purge's recount: MHIGH from the slots in use, no output, and the
// way back to the purge that called it.
TEST_P(QuietStatistics, CountsWithoutOutputAndGoesOnWhereAsked) {
  doubles::SiteOptions options;
  options.maxMessages = 5;
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, options);
  session.LogOn(session.AddUser("ANN ADAMS", "PW", 20));
  auto [used, high] = GetParam();
  for (int slot = 1; slot <= SITE.MAXMSGS; ++slot) {
    formats::MessageHeader header;
    header.from = "BOB BROWN";
    header.to = "ANN ADAMS";
    header.serial = static_cast<std::int16_t>(slot <= used ? slot : 0);
    WriteHeaderAt(slot, header);
  }
  CALL.MAILDUE = "Y";
  purgeGoesOn = false;
  EXPECT_EQ(session.Run(Purge).end, RunEnd::kExit);
  EXPECT_TRUE(purgeGoesOn);
  EXPECT_EQ(MAIL.MHIGH, high);
  EXPECT_EQ(MAIL.QUIETSTAT, 0);
  EXPECT_EQ(CALL.MAILDUE, "N");
  EXPECT_EQ(session.script().Caller(), "");
  EXPECT_EQ(session.script().Local(), "");
}

INSTANTIATE_TEST_SUITE_P(Slots, QuietStatistics,
                         ::testing::Values(std::pair{3, 3}, std::pair{5, 5}, std::pair{0, 0}));

}  // namespace
}  // namespace bbs

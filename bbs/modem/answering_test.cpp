#include "bbs/modem/answering.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "platform/core/clock.h"
#include "platform/core/fake_clock.h"
#include "platform/core/line.h"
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

// A modem that reports its results at set times (from the test's start,
// by the fake clock), as a modem answering on the second ring does.
class TimedResults : public platform::Line {
 public:
  explicit TimedResults(std::deque<std::pair<int, std::string>> results)
      : start_(platform::TheClock().Now()), results_(std::move(results)) {}
  void Write(std::string_view) override {}
  std::size_t Available() override { return received_.size(); }
  int ReadByte() override {
    if (received_.empty()) return -1;
    const auto byte = static_cast<unsigned char>(received_.front());
    received_.erase(0, 1);
    return byte;
  }
  bool CarrierDetect() override { return true; }
  bool TransmitterEmpty() override { return true; }
  // The board's waits that ended.
  int WakeUps() const { return wakeUps_; }
  void PrepareWait(platform::WaitSet& waits) override {
    if (!results_.empty()) waits.WakeBy(start_ + std::chrono::milliseconds(results_.front().first));
  }
  void Service(const platform::WaitSet&) override {
    ++wakeUps_;
    while (!results_.empty() &&
           platform::TheClock().Now() >= start_ + std::chrono::milliseconds(results_.front().first)) {
      received_ += results_.front().second;
      results_.pop_front();
    }
  }

 private:
  platform::Clock::TimePoint start_;
  std::deque<std::pair<int, std::string>> results_;
  std::string received_;
  int wakeUps_ = 0;
};

// The ring, then the connect a second later: each result is waited for
// 2 seconds, and the connect, already taken in with the ring, is acted on
// without a further wait.
TEST(WaitingForACall, TheConnectAfterTheRingTakesTheDesignedTime) {
  BoardSession session;
  session.clock().Tick(std::chrono::seconds(60));  // past the look at the data directory
  COMPORT = std::make_unique<TimedResults>(std::deque<std::pair<int, std::string>>{{0, "2\r"}, {1000, "10\r"}});
  const auto start = session.clock().Elapsed();
  const Step next = WaitForCall();
  EXPECT_EQ(next.run, &AnswerCall);
  EXPECT_EQ(CALL.CONMSG, "CONNECT 2400");
  EXPECT_EQ(session.clock().Elapsed() - start, std::chrono::milliseconds(4000));
}

// A minute with nothing happening: the board wakes for its timed looks
// at the data directory (every 15 s), not every poll.
TEST(WaitingForACall, AQuietMinuteWakesTheBoardOnlyForItsLooks) {
  BoardSession session;
  // Noon, far from the midnight window, by a clock of the test's own.
  std::tm day{};
  day.tm_year = 124;
  day.tm_mon = 5;
  day.tm_mday = 1;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  platform::FakeClock noon(std::mktime(&day));
  platform::ClockInUse atNoon(noon);
  auto line = std::make_unique<TimedResults>(std::deque<std::pair<int, std::string>>{{60000, "2\r"}, {61000, "10\r"}});
  TimedResults& results = *line;
  COMPORT = std::move(line);
  EXPECT_EQ(WaitForCall().run, &AnswerCall);
  EXPECT_EQ(noon.Elapsed(), std::chrono::milliseconds(64000));
  EXPECT_LE(results.WakeUps(), 12);
}

}  // namespace
}  // namespace bbs

/*
 * Checks the connect time and the window test against a fake clock set to a chosen time today.
 * Each case installs its own clock, then compares what the code under test leaves in CALL or
 * returns.
 */
#include "bbs/kernel/timers.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <tuple>

#include "bbs/kernel/session_state.h"
#include "platform/core/clock.h"
#include "platform/core/fake_clock.h"

namespace bbs {
namespace {

// The machine's time today at hh:mm:ss.
std::time_t Today(int hours, int minutes, int seconds) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  // Lets mktime work out whether daylight time holds at the chosen hour, which may differ from
  // now.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

struct ConnectCase {
  const char* logon;
  int hours, minutes, seconds;  // the time now
  int cmin;
  const char* ctime;
};

class ConnectTimes : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectTimes, AreWholeMinutesAndSecondsSinceTheLogon) {
  const ConnectCase& c = GetParam();
  // Declared before inUse, so it is destroyed after it.
  platform::FakeClock clock(Today(c.hours, c.minutes, c.seconds));
  const platform::ClockInUse inUse(clock);
  // LO is the one session value ConnectTime reads, so CALL needs no reset between cases.
  CALL.LO = c.logon;
  ConnectTime();
  EXPECT_EQ(CALL.CMIN, c.cmin);
  EXPECT_EQ(CALL.CTIME, c.ctime);
}

// Minutes never carry into hours: 4320 seconds show as 72:00. The last case is 86399 - 86310 + 70
// = 159 seconds, hence 2:39.
INSTANTIATE_TEST_SUITE_P(
    Calls, ConnectTimes,
    ::testing::Values(ConnectCase{"10:00:00", 10, 0, 9, 0, "0:09"}, ConnectCase{"10:00:00", 10, 2, 5, 2, "2:05"},
                      ConnectCase{"10:00:00", 11, 12, 0, 72, "72:00"},
                      // Across midnight a day has 86,399 seconds: one short.
                      ConnectCase{"23:58:30", 0, 1, 10, 2, "2:39"}));

// Tries both bounds and the second just outside each.
TEST(TimeBetween, IncludesBothEnds) {
  for (auto [hours, minutes, seconds, inside] :
       {std::tuple{0, 2, 44, false}, {0, 2, 45, true}, {0, 3, 0, true}, {0, 3, 1, false}}) {
    platform::FakeClock clock(Today(hours, minutes, seconds));
    const platform::ClockInUse inUse(clock);
    EXPECT_EQ(TimeBetween("00:02:45", "00:03:00"), inside) << platform::TimeText();
  }
}

}  // namespace
}  // namespace bbs

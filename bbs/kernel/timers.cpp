/*
 * Turns the clock's HH:MM:SS text into connect times and the midnight window test, and watches the
 * carrier. Durations go through SecondsOfDay, while TimeBetween compares the text itself.
 * CarrierCheck and TestMidnightWindow may leave by a jump, so what follows a call to them may not
 * run.
 */
#include "bbs/kernel/timers.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "formats/items.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {
inline constexpr int kSecondsOfDay = 86399;
constexpr std::string_view kMidnightWindowStart = "00:02:45";
constexpr std::string_view kMidnightWindowEnd = "00:03:00";
}

void CarrierCheck() {
  if (CALL.localSession || !COMPORT) return;
  if (COMPORT->CarrierDetect()) return;
  LogActivity(" ** Dropped Carrier **");
  // Read again after the log entry: a carrier that is back by then keeps the call.
  if (!COMPORT->CarrierDetect()) JumpToEndOfCall();
}

// A field the text is too short for counts as 0, so "12:30" gives 45000.
int SecondsOfDay(std::string_view time) {
  auto field = [&](std::size_t at) {
    return time.size() >= at + 2 ? (time[at] - '0') * 10 + (time[at + 1] - '0') : 0;
  };
  return 3600 * field(0) + 60 * field(3) + field(6);
}

int ConnectSeconds() {
  int now = SecondsOfDay(platform::TimeText());
  int start = SecondsOfDay(CALL.LO);
  int elapsed = now - start;
  if (elapsed < 0) elapsed = kSecondsOfDay - start + now;
  return elapsed;
}

void ConnectTime() {
  int elapsed = ConnectSeconds();
  CALL.CMIN = elapsed / 60;
  int seconds = elapsed - 60 * CALL.CMIN;
  std::string minutes = formats::NumberDisplay(CALL.CMIN).substr(1);
  CALL.CTIME = minutes + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

bool TimeBetween(std::string_view from, std::string_view to) {
  std::string now = platform::TimeText();
  // Text order is time order only while both bounds are zero-padded and from is not later than to.
  return now >= from && now <= to;
}

void TestMidnightWindow() {
  if (TimeBetween(kMidnightWindowStart, kMidnightWindowEnd)) MidnightCheck();
}

int SecondsToMidnightWindow() {
  const int now = SecondsOfDay(platform::TimeText());
  const int start = SecondsOfDay(kMidnightWindowStart);
  if (now >= start && now <= SecondsOfDay(kMidnightWindowEnd)) return 0;
  // At 00:03:01 this is (165 - 181 + 86400) % 86400 = 86384, the wait for tomorrow's window.
  return (start - now + kSecondsOfDay + 1) % (kSecondsOfDay + 1);
}

}  // namespace bbs

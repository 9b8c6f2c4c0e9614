#include "platform/core/main_loop.h"

#include <algorithm>
#include <span>

#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/line.h"
#include "platform/core/wait_set.h"

namespace platform {

namespace {

using Millis = Clock::Millis;

// One wake-up: waits until `end` at the latest (or, with `lineSetsEnd`,
// until the line's own next event where it names one), then services the
// line. True when the keyboard, or one of `watched`, has input.
bool WaitOnce(Line* line, int consoleFd, Clock::TimePoint end, std::span<const int> watched = {},
              bool lineSetsEnd = false) {
  Clock& clock = TheClock();
  WaitSet waits;
  if (line != nullptr) line->PrepareWait(waits);
  if (consoleFd >= 0) waits.Watch(consoleFd, POLLIN);
  for (const int fd : watched) waits.Watch(fd, POLLIN);
  Clock::TimePoint until = end;
  if (waits.WakeTime() && (lineSetsEnd || *waits.WakeTime() < until)) until = *waits.WakeTime();
  const auto timeout = std::chrono::ceil<Millis>(until - clock.Now());
  clock.Poll(waits, std::max(timeout, Millis(0)));
  if (line != nullptr) line->Service(waits);
  return (consoleFd >= 0 && waits.Readable(consoleFd)) ||
         std::any_of(watched.begin(), watched.end(), [&](int fd) { return fd >= 0 && waits.Readable(fd); });
}

}  // namespace

void WaitOnePoll(Line* line, Console* console, int milliseconds) {
  Clock& clock = TheClock();
  const Millis length = milliseconds > 0 ? Millis(milliseconds) : clock.PollLength();
  WaitUntil(line, console, clock.Now() + length, {});
}

void WaitUntil(Line* line, Console* console, Clock::TimePoint end, std::span<const int> watched) {
  const int consoleFd = console != nullptr ? console->InputDescriptor() : -1;
  for (;;) {
    // Input already taken in by the line or the keyboard would never wake a wait.
    if (console != nullptr && console->KeyWaiting()) return;
    if (line != nullptr && line->Available() > 0) return;
    if (TheClock().Now() >= end) return;
    if (WaitOnce(line, consoleFd, end, watched)) return;
  }
}

void WaitForTransmitter(Line& line) {
  Clock& clock = TheClock();
  // A line that waits for its transmitter knows when to look again (its
  // socket wakes the wait once it has sent everything); a line that says
  // nothing is looked at every poll.
  while (line.CarrierDetect() && !line.TransmitterEmpty()) {
    WaitOnce(&line, -1, clock.Now() + clock.PollLength(), {}, /*lineSetsEnd=*/true);
  }
}

void ServiceLineFor(Line& line, std::chrono::milliseconds duration) {
  const Clock::TimePoint end = TheClock().Now() + duration;
  while (TheClock().Now() < end) WaitOnce(&line, -1, end);
}

}  // namespace platform

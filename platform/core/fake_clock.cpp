/*
 * Moves time by hand: Tick advances now_ and elapsed_ together, and the wall time follows from
 * elapsed_.
 */
#include "platform/core/fake_clock.h"

#include <poll.h>

#include "platform/core/wait_set.h"

namespace platform {

FakeClock::FakeClock(std::time_t wallTime, Millis pollLength)
    : now_(std::chrono::steady_clock::now()),
      startWall_(wallTime != 0 ? wallTime : std::time(nullptr)),
      pollLength_(pollLength) {}

std::time_t FakeClock::WallTime() const {
  // Whole seconds only: 1999 ms slept add 1.
  return startWall_ + static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed_).count());
}

void FakeClock::Tick(Millis duration) {
  // Time never runs backwards.
  if (duration <= Millis(0)) return;
  now_ += duration;
  elapsed_ += duration;
}

void FakeClock::Poll(WaitSet& waits, Millis timeout) {
  waits.ClearReady();
  if (!waits.Entries().empty()) ::poll(waits.Entries().data(), waits.Entries().size(), 0);
  // Input that is ready costs no time.
  if (!waits.AnyReady()) Tick(timeout);
}

}  // namespace platform

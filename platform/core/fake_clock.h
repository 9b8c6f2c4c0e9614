// A clock for tests: time stands still until a sleep or a wait moves it on,
// so a test of timed rules runs at once. A poll looks at its descriptors
// without waiting; when none is ready, the time moves on by the timeout.
#pragma once

#include "platform/core/clock.h"

namespace platform {

class FakeClock : public Clock {
 public:
  // Starts at `wallTime` (seconds since the epoch; the machine's time when 0).
  explicit FakeClock(std::time_t wallTime = 0, Millis pollLength = Millis(12));

  TimePoint Now() const override { return now_; }
  std::time_t WallTime() const override;
  void SleepFor(Millis duration) override { Tick(duration); }
  void Poll(WaitSet& waits, Millis timeout) override;
  Millis PollLength() const override { return pollLength_; }

  void Tick(Millis duration);
  void SetPollLength(Millis length) { pollLength_ = length; }
  // Time slept and waited so far.
  Millis Elapsed() const { return elapsed_; }

 private:
  TimePoint now_;
  std::time_t startWall_;
  Millis elapsed_{0};
  Millis pollLength_;
};

}  // namespace platform

// The clock seam: every designed wait, every poll and every reading of the
// time goes through one Clock, so that tests can run a call on a fake one
// (fake_clock.h) in milliseconds. Also the calendar texts and the random
// generator.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace platform {

class WaitSet;

class Clock {
 public:
  using Millis = std::chrono::milliseconds;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  // Monotonic time, for timers and waits.
  virtual TimePoint Now() const = 0;
  // Seconds since the epoch, for the time of day and the date.
  virtual std::time_t WallTime() const = 0;
  virtual void SleepFor(Millis duration) = 0;
  // One wait on `waits` for at most `timeout` (0: only a look); records what
  // is ready in `waits`. Ends early when a descriptor is ready.
  virtual void Poll(WaitSet& waits, Millis timeout) = 0;
  // Length of one poll of the board.
  virtual Millis PollLength() const = 0;
};

// The machine's clock; the poll length is KORVO_POLL_MS.
class RealClock : public Clock {
 public:
  TimePoint Now() const override;
  std::time_t WallTime() const override;
  void SleepFor(Millis duration) override;
  void Poll(WaitSet& waits, Millis timeout) override;
  Millis PollLength() const override;
};

// The clock in use: the real one unless a test has put another in place.
Clock& TheClock();
// Puts `clock` in place for the life of this object.
class ClockInUse {
 public:
  explicit ClockInUse(Clock& clock);
  ClockInUse(const ClockInUse&) = delete;
  ClockInUse& operator=(const ClockInUse&) = delete;
  ~ClockInUse();

 private:
  Clock* previous_;
};

// Local time of day "HH:MM:SS" and date "MM-DD-YYYY".
std::string TimeText();
std::string DateText();
// Date in the short form "MM-DD-YY" (file directory lines).
std::string ShortDateText();

void SleepSeconds(int seconds);
void SleepMilliseconds(int ms);

// Length of one poll in milliseconds: KORVO_POLL_MS (at least 1), 12 when
// it is unset or not a number (on the real clock).
int PollMilliseconds();

void SeedRandom(unsigned seed);
// Uniform whole number 1..n; 1 when n is below 2.
int RandomUpTo(int n);

}  // namespace platform

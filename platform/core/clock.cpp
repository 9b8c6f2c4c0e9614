/*
 * Holds one process-wide pointer to the clock in use and sends sleeps, poll lengths and calendar
 * texts through it, so that swapping the pointer redirects them together. ClockInUse does the swap
 * and puts the earlier pointer back, so nested swaps must end in reverse order. The pointer and
 * the random generator are shared static state with no lock around them.
 */
#include "platform/core/clock.h"

#include <poll.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "platform/core/wait_set.h"

namespace platform {
namespace {

constexpr int kDefaultPollMs = 12;

// Handing out a reference to the pointer itself lets ClockInUse both read and overwrite it. The
// statics are built on first use, so start-up order does not matter.
Clock*& ClockSlot() {
  static RealClock real;
  static Clock* current = &real;
  return current;
}

// localtime_r of the clock's time, so that a board run under faketime (or
// on a fake clock) sees its time.
std::tm LocalNow() {
  const std::time_t now = TheClock().WallTime();
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string Format(const char* format, int a, int b, int c) {
  char text[16];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Until SeedRandom is called the generator has its default seed and repeats the same draws in each
// run.
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

Clock::TimePoint RealClock::Now() const { return std::chrono::steady_clock::now(); }

std::time_t RealClock::WallTime() const { return std::time(nullptr); }

void RealClock::SleepFor(Millis duration) { std::this_thread::sleep_for(duration); }

void RealClock::Poll(WaitSet& waits, Millis timeout) {
  waits.ClearReady();
  // poll() takes a negative timeout as "wait for ever", so a deadline already past becomes 0, a
  // mere look.
  const int ms = timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
  // An interrupted wait (EINTR: a signal, a resized terminal) just ends early.
  ::poll(waits.Entries().data(), waits.Entries().size(), ms);
}

Clock::Millis RealClock::PollLength() const {
  const char* text = std::getenv("KORVO_POLL_MS");
  if (text == nullptr) return Millis(kDefaultPollMs);
  const char* end = text + std::strlen(text);
  int ms = 0;
  const auto [stop, error] = std::from_chars(text, end, ms);
  // The whole text must be a number: "7ms" stops at the m and "99999999999" does not fit an int,
  // so both give 12, while "-3" parses and is raised to 1.
  if (error != std::errc() || stop != end) return Millis(kDefaultPollMs);
  return Millis(ms < 1 ? 1 : ms);
}

Clock& TheClock() { return *ClockSlot(); }

ClockInUse::ClockInUse(Clock& clock) : previous_(ClockSlot()) { ClockSlot() = &clock; }

ClockInUse::~ClockInUse() { ClockSlot() = previous_; }

std::string TimeText() {
  const std::tm t = LocalNow();
  return Format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

std::string DateText() {
  const std::tm t = LocalNow();
  // tm_mon counts from 0 and tm_year from 1900.
  return Format("%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

std::string ShortDateText() {
  const std::tm t = LocalNow();
  return Format("%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100);
}

void SleepSeconds(int seconds) { TheClock().SleepFor(std::chrono::seconds(seconds)); }

void SleepMilliseconds(int ms) { TheClock().SleepFor(Clock::Millis(ms)); }

int PollMilliseconds() { return static_cast<int>(TheClock().PollLength().count()); }

void SeedRandom(unsigned seed) { Generator().seed(seed); }

int RandomUpTo(int n) {
  // The distribution needs a range that is not reversed; this exit also leaves the generator's
  // sequence untouched.
  if (n <= 1) return 1;
  return std::uniform_int_distribution<int>(1, n)(Generator());
}

}  // namespace platform

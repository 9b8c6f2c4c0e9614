/*
 * Gives the board its local date and time as text, its sleeps, its idle wait and its random
 * numbers. Each text function takes a fresh reading of the local time. WaitOnePoll blocks until
 * the line or console has input or a time limit passes, and PollMilliseconds supplies that limit
 * when the caller gives none above zero. SeedRandom and RandomUpTo share one generator.
 */
#include "platform/clock.h"

#include <poll.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/line.h"

namespace platform {
namespace {

constexpr int kDefaultPollMs = 12;

// time() and localtime_r so that a board run under faketime sees its time.
std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string Format(const char* format, int a, int b, int c) {
  char text[16];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::mt19937& Generator() {
  // Default-constructed, so without a SeedRandom call every run draws the same sequence.
  static std::mt19937 generator;
  return generator;
}

}  // namespace

std::string TimeText() {
  const std::tm t = LocalNow();
  return Format("%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
}

std::string DateText() {
  const std::tm t = LocalNow();
  return Format("%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
}

std::string ShortDateText() {
  const std::tm t = LocalNow();
  return Format("%02d-%02d-%02d", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100);
}

void SleepSeconds(int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); }

void SleepMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int PollMilliseconds() {
  const char* text = std::getenv("KORVO_POLL_MS");
  if (text == nullptr) return kDefaultPollMs;
  const char* end = text + std::strlen(text);
  int ms = 0;
  const auto [stop, error] = std::from_chars(text, end, ms);
  // The whole text must be a number: "20ms" or an empty value gives 12, while 0 or -5 becomes 1 so
  // that a poll still waits.
  if (error != std::errc() || stop != end) return kDefaultPollMs;
  return ms < 1 ? 1 : ms;
}

void WaitOnePoll(Line* line, Console* console, int milliseconds) {
  // Input already taken in by the line or the keyboard would never wake the
  // poll below.
  if (console != nullptr && console->KeyWaiting()) return;
  if (line != nullptr && line->Available() > 0) return;

  // With no descriptor to watch, poll simply sleeps out the time limit.
  std::vector<pollfd> waits;
  if (line != nullptr) {
    for (int fd : line->WaitDescriptors()) waits.push_back({fd, POLLIN, 0});
  }
  if (console != nullptr && console->InputDescriptor() >= 0) {
    waits.push_back({console->InputDescriptor(), POLLIN, 0});
  }
  // An interrupted wait (EINTR: a signal, a resized terminal) just ends the poll early.
  poll(waits.data(), waits.size(), milliseconds > 0 ? milliseconds : PollMilliseconds());
  // Runs after a timeout too, not only when a descriptor woke the poll.
  if (line != nullptr) line->Service();
}

void SeedRandom(unsigned seed) { Generator().seed(seed); }

int RandomUpTo(int n) {
  // The distribution needs 1 <= n; this return also leaves the generator's sequence where it was.
  if (n <= 1) return 1;
  return std::uniform_int_distribution<int>(1, n)(Generator());
}

}  // namespace platform

/*
 * Checks the calendar texts, the poll length and the random draws, then how WaitOnePoll ends,
 * first on the real clock and afterwards on a fake one. The waiting tests use pipes as
 * descriptors: a byte sent into a pipe wakes the wait just as input would. They tell an early
 * return from a full poll by making the poll a minute long and measuring real time. The fake clock
 * tests swap the process-wide clock, so each one must put it back before it ends.
 */
#include "platform/core/clock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "platform/core/console.h"
#include "platform/core/fake_clock.h"
#include "platform/core/line.h"
#include "platform/core/main_loop.h"
#include "platform/core/wait_set.h"
#include "tests/doubles/scripted_call.h"

namespace platform {
namespace {

// Sets KORVO_POLL_MS for one test and puts the old value back.
class PollLength {
 public:
  explicit PollLength(const char* value) {
    // The old value is copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("KORVO_POLL_MS")) old_ = old;
    if (value) {
      setenv("KORVO_POLL_MS", value, 1);
    } else {
      unsetenv("KORVO_POLL_MS");
    }
  }
  ~PollLength() {
    if (old_) {
      setenv("KORVO_POLL_MS", old_->c_str(), 1);
    } else {
      unsetenv("KORVO_POLL_MS");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Reads the system time directly, so the expected text does not come from the code under test.
std::string Strftime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

TEST(Clock, TextsAreTheLocalTimeAndDate) {
  // Retried when the second turns between the two readings.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string before = Strftime("%H:%M:%S %m-%d-%Y %m-%d-%y");
    const std::string texts = TimeText() + " " + DateText() + " " + ShortDateText();
    // Equal readings on both sides prove that the second did not turn while the texts were made;
    // otherwise the attempt is thrown away.
    if (before != Strftime("%H:%M:%S %m-%d-%Y %m-%d-%y")) continue;
    EXPECT_EQ(texts, before);
    EXPECT_TRUE(std::regex_match(texts, std::regex(R"(\d\d:\d\d:\d\d \d\d-\d\d-\d{4} \d\d-\d\d-\d\d)"))) << texts;
    return;
  }
  FAIL() << "the clock kept moving";
}

TEST(Clock, PollLengthComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 12}, {"5", 5}, {"250", 250}, {"0", 1},          {"-3", 1},
               {"", 12},      {"abc", 12}, {"7ms", 12}, {"99999999999", 12}};
  // A new PollLength for each case restores the variable before the next one sets it, and nullptr
  // tests the unset variable.
  for (const auto& c : cases) {
    PollLength poll(c.value);
    EXPECT_EQ(PollMilliseconds(), c.ms) << (c.value ? c.value : "(unset)");
  }
}

TEST(Clock, RandomUpToCoversOneToN) {
  SeedRandom(42);
  for (int n : {1, 2, 6, 13}) {
    std::set<int> seen;
    // With 100 draws for each possible value, missing one is practically impossible: for 13 values
    // that is 1300 draws. The fixed seed also keeps the result from changing between runs.
    for (int i = 0; i < 100 * n; ++i) {
      const int value = RandomUpTo(n);
      ASSERT_GE(value, 1);
      ASSERT_LE(value, n);
      seen.insert(value);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(n)) << "n = " << n;
  }
  EXPECT_EQ(RandomUpTo(0), 1);
}

TEST(Clock, SameSeedSameDraws) {
  // Reseeding inside the lambda makes each call start its sequence afresh, whatever was drawn
  // before.
  auto draws = [](unsigned seed) {
    SeedRandom(seed);
    std::string text;
    for (int i = 0; i < 20; ++i) text += std::to_string(RandomUpTo(1000)) + ",";
    return text;
  };
  EXPECT_EQ(draws(7), draws(7));
  EXPECT_NE(draws(7), draws(8));
}

// A pipe standing in for the line's connection or the keyboard.
class Pipe {
 public:
  // The read end becomes readable once Send has put a byte in, and stays so until the byte is
  // read.
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  int ReadEnd() const { return fds_[0]; }
  void Send() { EXPECT_EQ(write(fds_[1], "x", 1), 1); }

 private:
  int fds_[2];
};

// A line and a console that wake the wait through their pipes; nobody
// types unless a test sends something.
struct Waiting {
  // Members are built in the order they are declared, so script has to stay ahead of line and
  // console, which both take it. Without a keyboardFd the console gets -1, meaning no keyboard to
  // watch.
  explicit Waiting(int lineFd, int keyboardFd = -1)
      : script(std::make_shared<doubles::CallScript>()), line(script, lineFd), console(script, keyboardFd) {
    script->WaitOut();
  }
  std::shared_ptr<doubles::CallScript> script;
  doubles::DescriptorLine line;
  doubles::DescriptorConsole console;
};

using SteadyClock = std::chrono::steady_clock;

// With a poll of a minute, coming back within half of it can only mean
// the wait ended on the input.
constexpr const char* kLongPoll = "60000";
// Half the poll leaves ample room for a slow machine while still ruling out a wait that ran to its
// end.
constexpr auto kWellBeforeThePollEnds = std::chrono::seconds(30);

TEST(WaitOnePoll, EndsWhenTheLineReceives) {
  PollLength poll(kLongPoll);
  Pipe connection;
  Waiting call(connection.ReadEnd());
  // The delay lets the wait begin first. Should the byte be sent earlier, it stays in the pipe and
  // ends the wait all the same.
  std::thread caller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    connection.Send();
  });
  const auto start = SteadyClock::now();
  WaitOnePoll(&call.line, nullptr);
  const auto waited = SteadyClock::now() - start;
  caller.join();
  EXPECT_LT(waited, kWellBeforeThePollEnds);
  EXPECT_EQ(call.script->BoardWaited(), 1);
  // The byte that ended the wait must also have reached the line's input, not merely been noticed.
  EXPECT_EQ(call.line.Available(), 1u);
}

TEST(WaitOnePoll, EndsWhenAKeyIsTyped) {
  PollLength poll(kLongPoll);
  // Nothing is ever sent into idle, so only the keyboard can end this wait early.
  Pipe idle, keyboard;
  Waiting call(idle.ReadEnd(), keyboard.ReadEnd());
  std::thread sysop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    keyboard.Send();
  });
  const auto start = SteadyClock::now();
  WaitOnePoll(&call.line, &call.console);
  const auto waited = SteadyClock::now() - start;
  sysop.join();
  EXPECT_LT(waited, kWellBeforeThePollEnds);
  EXPECT_EQ(call.script->BoardWaited(), 1);
}

TEST(WaitOnePoll, DoesNotWaitForInputAlreadyTakenIn) {
  PollLength poll(kLongPoll);
  Pipe idle;
  {
    // Input the line already holds would not make its descriptor readable, so a wait that looked
    // at descriptors alone would last the full minute.
    Waiting call(idle.ReadEnd());
    call.script->TypeAhead("abc");
    const auto start = SteadyClock::now();
    WaitOnePoll(&call.line, &call.console);
    EXPECT_LT(SteadyClock::now() - start, kWellBeforeThePollEnds);
  }
  // The same rule for a key already taken in by the console, on a fresh call so that the
  // type-ahead above plays no part.
  Waiting call(idle.ReadEnd());
  call.script->PressAhead("k");
  const auto start = SteadyClock::now();
  WaitOnePoll(&call.line, &call.console);
  EXPECT_LT(SteadyClock::now() - start, kWellBeforeThePollEnds);
  // Returning at once must not be counted as a wait.
  EXPECT_EQ(call.script->BoardWaited(), 0);
}

TEST(WaitOnePoll, WaitsOnePollWhenNothingArrives) {
  PollLength poll("40");
  Pipe idle;
  Waiting call(idle.ReadEnd());
  // The second round passes neither line nor console and must still last one poll, not return at
  // once.
  for (auto [l, c] : {std::pair<Line*, Console*>{&call.line, &call.console}, {nullptr, nullptr}}) {
    const auto start = SteadyClock::now();
    WaitOnePoll(l, c);
    // The 5 ms below the poll length allow for rounding in timers.
    EXPECT_GE(SteadyClock::now() - start, std::chrono::milliseconds(35));
  }
  // Two rounds ran but the count is 1, since the round with null pointers has no script to report
  // to.
  EXPECT_EQ(call.script->BoardWaited(), 1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The fake clock: sleeps and polls move its time on and nothing else, and
// every reading of the time follows it.
TEST(FakeClock, SleepsAndPollsOnlyMoveItsTimeOn) {
  FakeClock clock(std::time_t{0}, std::chrono::milliseconds(40));
  // Declared after the clock and so destroyed before it: the pointer never outlives the clock it
  // names.
  const ClockInUse inUse(clock);
  ASSERT_EQ(&TheClock(), &clock);
  // Real time, kept beside the fake clock's own to show at the end that the hour was not really
  // slept.
  const auto start = std::chrono::steady_clock::now();
  const Clock::TimePoint before = clock.Now();
  const std::string startText = TimeText();
  SleepSeconds(3600);
  EXPECT_EQ(clock.Now() - before, std::chrono::hours(1));
  EXPECT_NE(TimeText(), startText);

  Pipe idle;
  Waiting call(idle.ReadEnd());
  WaitOnePoll(&call.line, nullptr);
  // The hour slept plus one 40 ms poll in which nothing arrived.
  EXPECT_EQ(clock.Elapsed(), std::chrono::hours(1) + std::chrono::milliseconds(40));
  EXPECT_EQ(PollMilliseconds(), 40);
  // A wait that finds input ready takes no time.
  idle.Send();
  WaitOnePoll(&call.line, nullptr);
  EXPECT_EQ(clock.Elapsed(), std::chrono::hours(1) + std::chrono::milliseconds(40));
  EXPECT_EQ(call.line.Available(), 1u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FakeClock, TheRealClockIsBackAfterwards) {
  Clock* real = &TheClock();
  {
    FakeClock clock;
    const ClockInUse inUse(clock);
    EXPECT_EQ(&TheClock(), &clock);
  }
  EXPECT_EQ(&TheClock(), real);
}

}  // namespace
}  // namespace platform

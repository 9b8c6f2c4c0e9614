#include "bbs/kernel/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "platform/fake_clock.h"
#include "tests/doubles/scripted_call.h"

namespace bbs {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  void Call(std::string keys) {
    COMPORT.reset();
    DropReceivedBytes();  // a call before this one left nothing behind
    // The caller's keys have all arrived; the carrier stays up.
    script_ = std::make_shared<doubles::CallScript>();
    script_->TypeAhead(std::move(keys));
    COMPORT = std::make_unique<doubles::ScriptedLine>(script_);
    ONLINE = "O";
    LOCAL = 0;
    TIMEROFF = 1;
    ECHO = "";
    CARRY.clear();
    EOL = kCRLF;
    CR = EOL;
  }
  void TearDown() override {
    COMPORT.reset();
    CARRY.clear();
  }
  // What the caller saw from this prompt on.
  std::string SentFrom(std::size_t at) const { return script_->Caller().substr(at); }
  std::size_t SentSoFar() const { return script_->Caller().size(); }

  platform::FakeClock clock_;
  platform::ClockInUse fakeTime_{clock_};
  std::shared_ptr<doubles::CallScript> script_;
};

// A message line of 72 characters ending in a space, then a word whose
// colour sequence runs the line past its end: the word goes on to the next line.
const std::string kFullLine = "aaaa " + std::string(66, 'b') + " ";

struct CarryCase {
  std::string word;  // typed after kFullLine
  TextKind next;
  std::string expected;  // the next line's answer
};

class CarriedWord : public LineInputTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(CarriedWord, KeepsOnlyWhatTheNextLineTakes) {
  const CarryCase& c = GetParam();
  Call(kFullLine + c.word + "dd\r");
  MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(REPLY, kFullLine);
  ASSERT_FALSE(CARRY.empty());

  const std::size_t before = SentSoFar();
  MSG = "? ";
  LineInput(c.next);
  EXPECT_EQ(REPLY, c.expected);
  if (c.next == TextKind::kAnswer) {
    EXPECT_EQ(SentFrom(before).find('\x1B'), std::string::npos) << "the echo carries no escape";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarriedWord,
    ::testing::Values(CarryCase{"c\x1B[1m", TextKind::kAnswer, "c[1mdd"},
                      CarryCase{"c\x1B[1m", TextKind::kMessageLine, "c\x1B[1mdd"},
                      // An answer drops the escape, as it does when typed.
                      CarryCase{"\x1B[1;33m", TextKind::kAnswer, "[1;33mdd"},
                      CarryCase{"\x1B[1;33m", TextKind::kMessageLine, "\x1B[1;33mdd"}));

TEST_F(LineInputTest, AColourPastTheEndOfAOneWordLineStartsTheNextLine) {
  const std::string word(73, 'a');
  Call(word + "\x1B[1;33mx\r");
  MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(REPLY, word);
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(REPLY, "\x1B[1;33mx");
}

TEST_F(LineInputTest, AWordAColourMakesLongerThanALineStaysOnItsLine) {
  // The line is one byte short of full when a long colour arrives: the word
  // before it with the colour would be longer than a line.
  const std::string line = "aaaa " + std::string(68, 'b');
  const std::string colour = "\x1B[0;1;5;7;37;44;40;4m";
  Call(line + colour + "x\r");
  MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(REPLY, line);
  EXPECT_LT(CARRY.size(), kLineLength);
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(REPLY, colour + "x");
}

TEST_F(LineInputTest, AnAnswerDropsControlBytesAndEscapes) {
  Call(std::string("a\x01\x1B[1mb\x00\xFF\xE9\r", 11));
  MSG = "? ";
  LineInput(TextKind::kAnswer);
  EXPECT_EQ(REPLY, "a[1mb\xE9");
}

}  // namespace
}  // namespace bbs

#include "bbs/kernel/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "platform/fake_clock.h"
#include "platform/line.h"

namespace bbs {
namespace {

// A caller whose keys have all arrived; the carrier stays up.
class TypedLine : public platform::Line {
 public:
  explicit TypedLine(std::string keys) : keys_(std::move(keys)) {}
  void Write(std::string_view bytes) override { sent.append(bytes); }
  std::size_t Available() override { return keys_.size() - taken_; }
  int ReadByte() override { return taken_ < keys_.size() ? static_cast<unsigned char>(keys_[taken_++]) : -1; }
  bool CarrierDetect() override { return true; }
  bool TransmitterEmpty() override { return true; }
  void PrepareWait(platform::WaitSet&) override {}
  void Service(const platform::WaitSet&) override {}

  std::string sent;

 private:
  std::string keys_;
  std::size_t taken_ = 0;
};

class LineInputTest : public ::testing::Test {
 protected:
  void Call(std::string keys) {
    COMPORT.reset();
    DropReceivedBytes();  // a call before this one left nothing behind
    auto line = std::make_unique<TypedLine>(std::move(keys));
    typed_ = line.get();
    COMPORT = std::move(line);
    CALL.ONLINE = "O";
    CALL.LOCAL = 0;
    CALL.TIMEROFF = 1;
    CALL.ECHO = "";
    CALL.CARRY.clear();
    CALL.EOL = kCRLF;
    CALL.CR = CALL.EOL;
  }
  void TearDown() override {
    COMPORT.reset();
    CALL.CARRY.clear();
  }
  // What the caller saw from this prompt on.
  std::string SentFrom(std::size_t at) const { return typed_->sent.substr(at); }
  std::size_t SentSoFar() const { return typed_->sent.size(); }

  platform::FakeClock clock_;
  platform::ClockInUse fakeTime_{clock_};
  TypedLine* typed_ = nullptr;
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
  CALL.MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(CALL.REPLY, kFullLine);
  ASSERT_FALSE(CALL.CARRY.empty());

  const std::size_t before = SentSoFar();
  CALL.MSG = "? ";
  LineInput(c.next);
  EXPECT_EQ(CALL.REPLY, c.expected);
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
  CALL.MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(CALL.REPLY, word);
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(CALL.REPLY, "\x1B[1;33mx");
}

TEST_F(LineInputTest, AWordAColourMakesLongerThanALineStaysOnItsLine) {
  // The line is one byte short of full when a long colour arrives: the word
  // before it with the colour would be longer than a line.
  const std::string line = "aaaa " + std::string(68, 'b');
  const std::string colour = "\x1B[0;1;5;7;37;44;40;4m";
  Call(line + colour + "x\r");
  CALL.MSG = "1: ";
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(CALL.REPLY, line);
  EXPECT_LT(CALL.CARRY.size(), kLineLength);
  LineInput(TextKind::kMessageLine);
  EXPECT_EQ(CALL.REPLY, colour + "x");
}

TEST_F(LineInputTest, AnAnswerDropsControlBytesAndEscapes) {
  Call(std::string("a\x01\x1B[1mb\x00\xFF\xE9\r", 11));
  CALL.MSG = "? ";
  LineInput(TextKind::kAnswer);
  EXPECT_EQ(CALL.REPLY, "a[1mb\xE9");
}

}  // namespace
}  // namespace bbs

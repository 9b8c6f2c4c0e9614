#include "bbs/kernel/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/session_state.h"
#include "platform/core/fake_clock.h"
#include "tests/doubles/scripted_call.h"

namespace bbs {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  void Call(std::string keys) {
    COMPORT.reset();
    ResetSessionParts();  // a call before this one left nothing behind
    // The caller's keys have all arrived; the carrier stays up.
    script_ = std::make_shared<doubles::CallScript>();
    script_->TypeAhead(std::move(keys));
    COMPORT = std::make_unique<doubles::ScriptedLine>(script_);
    CALL.presence = Presence::kRemote;
    CALL.timersOff = true;
  }
  void TearDown() override {
    COMPORT.reset();
    ResetSessionParts();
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

// The editing keys: backspace (and DEL) erases the last character on both
// screens and does nothing on an empty line; a tab is four spaces; a
// Enter echoes the line end.
TEST_F(LineInputTest, EditingKeys) {
  Call("\b\x7F" "ab\bc\x7F" "d\te" "f\r");
  CALL.MSG = "? ";
  LineInput(TextKind::kAnswer);
  EXPECT_EQ(CALL.REPLY, "ad    ef");
  EXPECT_EQ(SentFrom(0), "? ab\b \bc\b \bd    ef\r\n\r");
}

// The sysop types for the caller; a function key types nothing.
TEST_F(LineInputTest, TheSysopTypesForTheCallerAtTheConsole) {
  Call("");
  script_->PressAhead(std::string("h\0\x3B", 3) + "i\r");
  auto console = std::make_unique<doubles::RecordingConsole>(script_);
  SCREEN = std::move(console);
  CALL.MSG = "? ";
  LineInput(TextKind::kAnswer);
  SCREEN.reset();
  EXPECT_EQ(CALL.REPLY, "hi");
  EXPECT_EQ(SentFrom(0), "? hi\r\n\r");
  // The local screen marks the input place with a block after each echo.
  EXPECT_EQ(script_->Local(), "? \xB2\x1Dh\xB2\x1Di\xB2\x1D \r");
}

// The idle rules, with the timers on: the caller's pauses are counted in
// polls of the board.
class IdleInput : public LineInputTest {
 protected:
  void SetUp() override {
    Call("");
    CALL.timersOff = false;
    CALL.WARNS = 0;
    CALL.MSG = "? ";
  }
  void TearDown() override {
    CALL.timersOff = true;
    CALL.WARNS = 0;
    LineInputTest::TearDown();
  }
  // Runs the input; false when the board still waited with the script used up.
  bool Answered(void (*input)()) {
    try {
      input();
      return true;
    } catch (const doubles::AtPrompt&) {
      return false;
    }
  }
  static void Line() { LineInput(TextKind::kAnswer); }
  static void OneKey() { GetOneKeyReply(); }
};

const std::string kRespond = " \r\r\n\rPlease Respond before -<<AUTO LOGOFF>>-\a\r\r\n\r";

TEST_F(IdleInput, AnUnansweredLineEndsAsTypedWithAWarning) {
  script_->Type("ab");
  script_->Pause(7000);
  ASSERT_TRUE(Answered(Line)) << "no warning";
  EXPECT_EQ(CALL.REPLY, "ab");
  EXPECT_EQ(CALL.WARNS, 1);
  EXPECT_EQ(SentFrom(0), "? ab" + kRespond + "\r\n\r");
  // 6,000 polls: the board waited between them, and once more in the wait
  // that "ab" ended, which is no idle poll.
  EXPECT_EQ(script_->BoardWaited(), 6000);
}

// Keys do not start the count again: a slow typist gets the warning too.
TEST_F(IdleInput, TheLineCountsEveryPollWithoutAByte) {
  for (const char* key : {"a", "b", "c"}) {
    script_->Type(key);
    script_->Pause(2100);
  }
  ASSERT_TRUE(Answered(Line)) << "no warning after more than 6,000 polls";
  EXPECT_EQ(CALL.REPLY, "abc");
  EXPECT_EQ(CALL.WARNS, 1);
}

// A poll that a key cut short is no idle poll: a fast typist (or a paste
// arriving byte by byte) never runs into the warning, at the line or at
// the console.
TEST_F(IdleInput, PollsEndedByAKeyDoNotCount) {
  for (int n = 0; n < 4000; ++n) {
    script_->Type("a");
    script_->Press("\b");
  }
  script_->Type("z\r");
  SCREEN = std::make_unique<doubles::RecordingConsole>(script_);
  const bool answered = Answered(Line);
  SCREEN.reset();
  ASSERT_TRUE(answered);
  EXPECT_EQ(CALL.REPLY, "z");
  EXPECT_EQ(CALL.WARNS, 0);
  EXPECT_EQ(SentFrom(0).find("AUTO LOGOFF"), std::string::npos);
}

TEST_F(IdleInput, AKeyJustInTimeNeedsNoWarning) {
  script_->Pause(5998);
  script_->Type("x\r");
  ASSERT_TRUE(Answered(Line));
  EXPECT_EQ(CALL.REPLY, "x");
  EXPECT_EQ(CALL.WARNS, 0);
  script_->Pause(14999);
  script_->Type("y");
  ASSERT_TRUE(Answered(OneKey));
  EXPECT_EQ(CALL.REPLY, "Y");
  EXPECT_EQ(SentFrom(0).find("Logoff"), std::string::npos);
}

TEST_F(IdleInput, AnUnansweredKeyWarnsOnceAndTheKeyStillCounts) {
  script_->Pause(15000);
  // A key typed while the warning is shown does not answer it.
  script_->Type("x", "UNLESS Key Pressed !");
  script_->Pause(10);
  script_->Type("n");
  ASSERT_TRUE(Answered(OneKey));
  EXPECT_EQ(CALL.REPLY, "N");
  EXPECT_EQ(SentFrom(0), "?  \r\r\n\rLogoff in 60 Seconds UNLESS Key Pressed !\a\r\r\n\r");
}

TEST_F(IdleInput, WithTheTimersOffTheBoardWaitsWithoutLimit) {
  CALL.timersOff = true;
  script_->Pause(7000);
  script_->Type("x\r");
  ASSERT_TRUE(Answered(Line));
  EXPECT_EQ(CALL.REPLY, "x");
  script_->Pause(25000);
  script_->Type("y");
  ASSERT_TRUE(Answered(OneKey));
  EXPECT_EQ(CALL.REPLY, "Y");
  EXPECT_EQ(CALL.WARNS, 0);
  EXPECT_EQ(SentFrom(0), "? x\r\n\r? ");
}

}  // namespace
}  // namespace bbs

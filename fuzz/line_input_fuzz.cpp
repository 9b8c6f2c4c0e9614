// The caller's keys through the board's own input routines, on a line
// that delivers the fuzzer's bytes in pieces, one piece per poll, and
// drops its carrier when they are used up. Every answer stays within the
// line length, a one-key answer is never more than one byte (the console's
// function keys are two, so no caller's bytes can stand for one), a
// masked line sends nothing of what was typed, an answer holds printable
// characters only and a message line colour sequences besides.
#include <memory>
#include <vector>

#include "bbs/kernel/input.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/steps.h"
#include "bbs/menus/board_return_points.h"
#include "formats/caller_text.h"
#include "fuzz/fuzz_check.h"
#include "platform/core/fake_clock.h"
#include "platform/core/files.h"
#include "platform/core/line.h"

namespace {

class ScriptedLine : public platform::Line {
 public:
  explicit ScriptedLine(std::vector<std::string> pieces) : pieces_(std::move(pieces)) { Deliver(); }

  void Write(std::string_view bytes) override { sent.append(bytes); }
  std::size_t Available() override { return arrived_.size() - taken_; }
  int ReadByte() override {
    if (taken_ == arrived_.size()) return -1;
    return static_cast<unsigned char>(arrived_[taken_++]);
  }
  bool CarrierDetect() override { return taken_ < arrived_.size() || next_ < pieces_.size(); }
  bool TransmitterEmpty() override { return true; }
  // Nothing to watch: on the fake clock a poll passes at once.
  void PrepareWait(platform::WaitSet&) override {}
  void Service(const platform::WaitSet&) override { Deliver(); }

  std::string sent;

 private:
  void Deliver() {
    if (next_ < pieces_.size()) arrived_ += pieces_[next_++];
  }
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  std::string arrived_;
  std::size_t taken_ = 0;
};

// Pieces of at most 15 bytes, each led by its length.
std::vector<std::string> Pieces(std::string_view bytes) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = static_cast<unsigned char>(bytes[at++]) % 16;
    pieces.emplace_back(bytes.substr(at, length));
    at += length;
  }
  return pieces;
}

void StartCall() {
  // A lost carrier or a warning's log-off jumps to the good-bye.
  bbs::RegisterReturnPoints(bbs::BoardReturnPoints());
  bbs::COMPORT.reset();
  bbs::ResetSessionParts();
  bbs::CALL.presence = bbs::Presence::kRemote;
}

void RequireLineAnswer(std::string_view sentAfterPrompt, bool masked, bbs::TextKind kind) {
  if (kind == bbs::TextKind::kAnswer) {
    fuzz::Require(formats::PrintableOnly(bbs::CALL.REPLY) == bbs::CALL.REPLY,
                  "an answer holds printable characters only");
  } else {
    fuzz::Require(formats::MessageLineText(bbs::CALL.REPLY) == bbs::CALL.REPLY, "a message line holds colour and text only");
  }
  fuzz::Require(bbs::CALL.REPLY.size() <= bbs::kLineLength + 1, "a line holds at most 75 characters");
  fuzz::Require(bbs::CALL.REPLY.find('\r') == std::string::npos, "Enter ends the line and is not part of it");
  fuzz::Require(bbs::CALL.CARRY.size() < bbs::kLineLength, "the carried word is shorter than a line");
  if (masked) {
    fuzz::Require(sentAfterPrompt.find_first_not_of("*\b \r\n") == std::string_view::npos,
                  "a masked line echoes nothing of what was typed");
  }
}

void RequireOneKeyAnswer() {
  fuzz::Require(bbs::CALL.REPLY.size() <= 1, "a received key is one byte: never a console function key");
  fuzz::Require(bbs::CALL.REPLY != "\r", "Enter gives an empty answer");
  for (char c : bbs::CALL.REPLY) fuzz::Require(c < 'a' || c > 'z', "one-key answers are upper case");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned char modes = data[0];
  StartCall();
  platform::FakeClock clock;
  const platform::ClockInUse fakeTime(clock);
  auto line = std::make_unique<ScriptedLine>(Pieces(fuzz::Bytes(data + 1, size - 1)));
  ScriptedLine& scripted = *line;
  bbs::COMPORT = std::move(line);
  try {
    for (int prompt = 0;; ++prompt) {
      const int mode = (modes >> (2 * (prompt % 4))) & 3;
      bbs::CALL.echo = mode == 1   ? bbs::Echo::kStars
                      : mode == 2 ? bbs::Echo::kStarsLocally
                                  : bbs::Echo::kTyped;
      const std::size_t before = scripted.sent.size() + 2;  // after the prompt "? "
      bbs::CALL.MSG = "? ";
      if (mode == 3) {
        bbs::GetOneKeyReply();
        RequireOneKeyAnswer();
      } else {
        const auto kind = mode == 2 ? bbs::TextKind::kMessageLine : bbs::TextKind::kAnswer;
        bbs::LineInput(kind);
        RequireLineAnswer(std::string_view(scripted.sent).substr(before), mode == 1, kind);
      }
    }
  } catch (const bbs::StepJump&) {
    // The carrier dropped when the bytes ran out (or a warning logged off).
  } catch (const platform::FileError&) {
    // A step that would write a file of the board, which this run has not opened.
  }
  bbs::COMPORT.reset();
  return 0;
}

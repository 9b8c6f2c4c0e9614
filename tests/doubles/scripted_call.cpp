#include "tests/doubles/scripted_call.h"

#include <unistd.h>

namespace doubles {

namespace {

// Waits of the board for a text that never comes before the run stops:
// far more than any dialogue polls between two lines of output.
constexpr int kPatience = 500;

}  // namespace

void CallScript::Type(std::string keys, std::string after) {
  typings_.push_back({Who::kCaller, std::move(keys), std::move(after)});
}

void CallScript::Press(std::string keys, std::string after) {
  typings_.push_back({Who::kSysop, std::move(keys), std::move(after)});
}

void CallScript::PressHotKey(std::string after) {
  typings_.push_back({Who::kHotKey, {}, std::move(after)});
}

void CallScript::HangUp(std::string after) {
  typings_.push_back({Who::kHangUp, {}, std::move(after)});
}

void CallScript::Pause(int waits) { typings_.push_back({Who::kPause, {}, {}, waits}); }

// Goes straight to Release, so the marks stay put and released_ gains no entry.
void CallScript::TypeAhead(std::string keys) { Release({Who::kCaller, std::move(keys), {}}); }

void CallScript::PressAhead(std::string keys) { Release({Who::kSysop, std::move(keys), {}}); }

// Reading the key clears it, so one press is reported once.
bool CallScript::TakeHotKey() {
  const bool pressed = hotKey_;
  hotKey_ = false;
  return pressed;
}

void CallScript::Release(const Typing& typing) {
  switch (typing.who) {
    case Who::kCaller:
      fromCaller_.insert(fromCaller_.end(), typing.keys.begin(), typing.keys.end());
      break;
    case Who::kSysop:
      // A console key is one byte, or 0 and the scan code of a function key.
      for (std::size_t i = 0; i < typing.keys.size(); ++i) {
        if (typing.keys[i] == '\0' && i + 1 < typing.keys.size()) {
          fromSysop_.push_back(platform::Key::Function(typing.keys[++i]));
        } else {
          fromSysop_.push_back(platform::Key::Typed(typing.keys[i]));
        }
      }
      break;
    case Who::kHotKey:
      hotKey_ = true;
      break;
    case Who::kHangUp:
      carrier_ = false;
      break;
    case Who::kPause:
      break;
  }
}

// Releases at most the front typing; true means that this wait has been used, also when a pause
// merely counted it down.
bool CallScript::ReleaseSeen(bool boardWaits) {
  if (typings_.empty()) return false;
  Typing& next = typings_.front();
  if (next.who == Who::kPause) {
    if (!boardWaits) return false;
    // Pause(3) uses two waits here; the third brings the count to 0 and falls through, releasing
    // the pause itself, so the next typing can come at the fourth.
    if (--next.waits > 0) {
      waits_ = 0;
      return true;
    }
  }
  const bool sysop = next.who == Who::kSysop || next.who == Who::kHotKey;
  const std::string& seen = sysop ? local_ : caller_;
  // The search starts where the last release stood, so a prompt that was already answered does not
  // match a second time.
  const std::size_t mark = sysop ? localMark_ : callerMark_;
  // Without a text to wait for, the typing comes when the board waits.
  const bool due = next.after.empty() ? boardWaits
                                      : seen.find(next.after, mark) != std::string::npos;
  if (!due) return false;
  Release(next);
  // Both marks move whoever typed, and the caller's position is kept for CallerAfter.
  released_.push_back(caller_.size());
  callerMark_ = caller_.size();
  localMark_ = local_.size();
  typings_.pop_front();
  waits_ = 0;
  return true;
}

void CallScript::CallerReceives(std::string_view bytes) {
  caller_.append(bytes);
  if (sendWaits_ > 0 && !bytes.empty()) {
    // Each write restarts the countdown: with SendSlowly(2), 5 bytes, one wait and 3 more bytes
    // make 8 unsent, which are gone two waits later.
    unsent_ += bytes.size();
    if (unsent_ > mostUnsent_) mostUnsent_ = unsent_;
    waitsUntilSent_ = sendWaits_;
  }
  ReleaseSeen(false);
}

void CallScript::LocalShows(std::string_view bytes) {
  local_.append(bytes);
  ReleaseSeen(false);
}

void CallScript::BoardWaits() {
  ++boardWaited_;
  if (waitsUntilSent_ > 0 && --waitsUntilSent_ == 0) unsent_ = 0;
  // Keys still waiting to be read: the board is not waiting for more.
  if (!fromCaller_.empty() || !fromSysop_.empty() || hotKey_) return;
  if (ReleaseSeen(true)) return;
  if (typings_.empty()) {
    if (waitOut_) return;
    // Typings added for the next run wait for what the board shows then.
    callerMark_ = caller_.size();
    localMark_ = local_.size();
    throw AtPrompt{};
  }
  // The front typing has a text to wait for here, since one without would have been released
  // above. Any release sets the count back to 0.
  if (++waits_ >= kPatience) throw AtPrompt{typings_.front().after};
}

void CallScript::StatusShowsAt(int column, std::string_view bytes) {
  // Columns count from 1; what runs past the last one is cut off.
  const std::size_t at = column > 0 ? static_cast<std::size_t>(column - 1) : 0;
  if (at >= statusRow_.size()) return;
  // At column 79 only two places are left, so "ABC" is stored as "AB" and the row keeps its 80
  // characters.
  const std::string_view fits = bytes.substr(0, statusRow_.size() - at);
  statusRow_.replace(at, fits.size(), fits);
}

std::string CallScript::CallerAfter(std::size_t typing) const {
  if (typing >= released_.size()) return "";
  // With releases at 10 and 25 and 40 bytes received, typing 0 gives bytes 10 to 24 and typing 1
  // gives 25 to 39.
  const std::size_t end = typing + 1 < released_.size() ? released_[typing + 1] : caller_.size();
  return caller_.substr(released_[typing], end - released_[typing]);
}

int ScriptedLine::ReadByte() {
  auto& bytes = script_->FromCaller();
  if (bytes.empty()) return -1;
  // Without the unsigned step, a byte of 255 could come out as -1, which means that nothing is
  // waiting.
  const unsigned char byte = static_cast<unsigned char>(bytes.front());
  bytes.pop_front();
  return byte;
}

void DescriptorLine::Service(const platform::WaitSet& ready) {
  // One read takes at most 256 bytes; the rest stays in the descriptor for the next wait. The
  // bytes are queued before the base Service runs, so BoardWaits sees unread keys and releases
  // nothing on top of them.
  char bytes[256];
  ssize_t got;
  if (ready.Readable(fd_) && (got = ::read(fd_, bytes, sizeof bytes)) > 0) {
    script_->FromCaller().insert(script_->FromCaller().end(), bytes, bytes + got);
  }
  ScriptedLine::Service(ready);
}

void RecordingConsole::WriteAt(int row, int column, std::string_view bytes) {
  // Text placed on other rows is dropped; it reaches neither the status texts nor Local().
  if (row != 25) return;
  script_->StatusShows(bytes);
  script_->StatusShowsAt(column, bytes);
}

platform::Key RecordingConsole::ReadKey() {
  auto& keys = script_->FromSysop();
  if (keys.empty()) return {};
  const platform::Key key = keys.front();
  keys.pop_front();
  return key;
}

}  // namespace doubles

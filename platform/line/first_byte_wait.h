// The wait before logon for connections that never speak: once a call is
// connected, what the board sends is held back until the caller has sent a
// byte of data; a caller who sends none within the limit is given up as a
// dropped carrier, before anything of the board has reached him. The key
// that ends the wait only wakes the line: it is not passed on. Off (limit
// 0) nothing is held.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class FirstByteWait {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FirstByteWait(std::chrono::seconds limit) : limit_(limit) {}

  // A new connection (the caller has not spoken yet).
  void Begin() {
    waiting_ = limit_.count() > 0;
    deadline_.reset();
    held_.clear();
  }
  // Called as time passes with whether the call is connected: the limit
  // counts from the connect.
  void Connected(Clock::time_point now) {
    if (waiting_ && !deadline_) deadline_ = now + limit_;
  }
  bool Holding() const { return waiting_; }
  void Hold(std::string_view bytes) { held_ += bytes; }
  // Data from the caller: ends the wait; returns what was held for him
  // (the data itself is dropped).
  std::string Heard() {
    waiting_ = false;
    return std::exchange(held_, {});
  }
  bool GivenUp(Clock::time_point now) const { return waiting_ && deadline_ && now >= *deadline_; }
  // When the wait runs out, while it runs.
  std::optional<Clock::time_point> Deadline() const { return waiting_ ? deadline_ : std::nullopt; }

 private:
  std::chrono::seconds limit_;
  bool waiting_ = false;
  std::optional<Clock::time_point> deadline_;
  std::string held_;
};

}  // namespace platform

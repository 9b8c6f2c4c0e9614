// What one wake-up of the main loop waits for: descriptors with the events
// wanted, and the earliest time at which something falls due. After the
// wait it tells which descriptors are ready.
#pragma once

#include <poll.h>

#include <chrono>
#include <optional>
#include <vector>

namespace platform {

class WaitSet {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  void Watch(int fd, short events) {
    if (fd < 0 || events == 0) return;
    for (pollfd& entry : entries_) {
      if (entry.fd == fd) {
        entry.events |= events;
        return;
      }
    }
    entries_.push_back({fd, events, 0});
  }
  // Something falls due at `when`: the wait ends then at the latest.
  void WakeBy(TimePoint when) {
    if (!wakeBy_ || when < *wakeBy_) wakeBy_ = when;
  }
  const std::optional<TimePoint>& WakeTime() const { return wakeBy_; }

  // The events found on `fd` by the last wait (0 when not watched or quiet).
  short Ready(int fd) const {
    for (const pollfd& entry : entries_) {
      if (entry.fd == fd) return entry.revents;
    }
    return 0;
  }
  bool Readable(int fd) const { return (Ready(fd) & (POLLIN | POLLHUP | POLLERR)) != 0; }
  bool Writable(int fd) const { return (Ready(fd) & (POLLOUT | POLLHUP | POLLERR)) != 0; }
  bool AnyReady() const {
    for (const pollfd& entry : entries_) {
      if (entry.revents != 0) return true;
    }
    return false;
  }

  std::vector<pollfd>& Entries() { return entries_; }
  void ClearReady() {
    for (pollfd& entry : entries_) entry.revents = 0;
  }

 private:
  std::vector<pollfd> entries_;
  std::optional<TimePoint> wakeBy_;
};

}  // namespace platform

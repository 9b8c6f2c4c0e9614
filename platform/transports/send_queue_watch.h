// The wait for a TCP socket to have sent everything it took. poll reports
// a socket writable while it has room, not once its queue is empty; while
// the board waits for that, TCP_NOTSENT_LOWAT at 1 makes POLLOUT mean
// "nothing unsent", and the kernel wakes the wait when the caller's
// acknowledgement lets the last byte go.
#pragma once

#include <cstddef>

#include "platform/core/wait_set.h"

namespace platform {

class SendQueueWatch {
 public:
  // Bytes the socket holds that it has not sent yet (0 when it cannot say).
  static std::size_t Unsent(int fd);

  // The next wait ends once `fd` has nothing unsent (or fails).
  void AwaitEmpty(int fd, WaitSet& waits);
  // The queue was found empty: the socket reports room as usual again.
  void Release(int fd);

 private:
  bool armed_ = false;
};

}  // namespace platform

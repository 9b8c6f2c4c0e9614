#include "platform/transports/send_queue_watch.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace platform {

std::size_t SendQueueWatch::Unsent(int fd) {
  int unsent = 0;
  if (fd < 0 || ioctl(fd, SIOCOUTQNSD, &unsent) != 0 || unsent < 0) return 0;
  return static_cast<std::size_t>(unsent);
}

void SendQueueWatch::AwaitEmpty(int fd, WaitSet& waits) {
  if (fd < 0) return;
  if (!armed_) {
    const int one = 1;
    armed_ = setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &one, sizeof one) == 0;
  }
  // Without the option the socket would report room at once: the line's
  // own next look ends the wait instead.
  if (armed_) waits.Watch(fd, POLLOUT);
}

void SendQueueWatch::Release(int fd) {
  if (!armed_) return;
  armed_ = false;
  // 0: the system's default (no limit on unsent bytes).
  const int none = 0;
  if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &none, sizeof none);
}

}  // namespace platform

/*
 * Keeps a process-wide list of connections being closed and moves each one through sending what is
 * owed, shutting the sending side and reading until the caller closes. The main loop adds them to
 * its WaitSet and calls the service function after the wait; FinishClosingConnections runs the
 * same steps in a loop of its own. The list has no lock, so the calls belong on one thread.
 */
#include "platform/line/connection_closer.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/wait_set.h"

namespace platform {

namespace {

constexpr std::chrono::seconds kLingerLimit{5};

struct Closing {
  UniqueFd fd;
  std::string owed;
  bool shut = false;
  Clock::TimePoint giveUpAt;
};

std::list<Closing>& Closings() {
  static std::list<Closing> closings;
  return closings;
}

// True when the connection is done with.
bool MoveOn(Closing& closing, Clock::TimePoint now) {
  const int fd = closing.fd.Get();
  while (!closing.owed.empty()) {
    // Needs a non-blocking descriptor: EAGAIN is what ends this loop and the reading one below.
    // MSG_NOSIGNAL makes a vanished caller an error here instead of a SIGPIPE.
    const ssize_t sent = send(fd, closing.owed.data(), closing.owed.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      return true;
    }
    closing.owed.erase(0, static_cast<std::size_t>(sent));
  }
  // Only when nothing is owed any more, since nothing can be sent after SHUT_WR.
  if (closing.owed.empty() && !closing.shut) {
    shutdown(fd, SHUT_WR);
    closing.shut = true;
  }
  char discard[4096];
  while (true) {
    const ssize_t got = recv(fd, discard, sizeof discard, 0);
    if (got == 0) return closing.shut;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return true;
      break;
    }
  }
  return now >= closing.giveUpAt;
}

}  // namespace

void CloseConnectionGently(UniqueFd connection, std::string owed) {
  if (!connection.Valid()) return;
  Closings().push_back({std::move(connection), std::move(owed), false,
                        TheClock().Now() + kLingerLimit});
  ServiceClosingConnections();
}

std::size_t ClosingConnections() { return Closings().size(); }

void WatchClosingConnections(WaitSet& waits) {
  for (const Closing& closing : Closings()) {
    // POLLOUT only while bytes are owed: an idle socket is nearly always writable and would end
    // the wait at once.
    waits.Watch(closing.fd.Get(), static_cast<short>(closing.owed.empty() ? POLLIN : POLLIN | POLLOUT));
    waits.WakeBy(closing.giveUpAt);
  }
}

void ServiceClosingConnections() {
  if (Closings().empty()) return;
  const auto now = TheClock().Now();
  Closings().remove_if([now](Closing& closing) { return MoveOn(closing, now); });
}

void FinishClosingConnections(std::chrono::milliseconds limit) {
  const auto end = TheClock().Now() + limit;
  ServiceClosingConnections();
  while (!Closings().empty() && TheClock().Now() < end) {
    // Built anew each round, because Watch only adds events and would keep descriptors closed
    // meanwhile.
    WaitSet waits;
    WatchClosingConnections(waits);
    // Rounded up, and at least 1 ms below: the clock may pass `end` after the loop's test, leaving
    // nothing or a negative time to wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - TheClock().Now());
    TheClock().Poll(waits, std::max(left, std::chrono::milliseconds(1)));
    ServiceClosingConnections();
  }
  Closings().clear();
}

}  // namespace platform

/*
 * Accepts callers from a listening socket and carries their bytes through two queues without
 * blocking. Service reads what has arrived, Decode turns it into call data in decoded_, and Read
 * hands that out. Write passes data through Encode into queued_, which Flush sends as far as the
 * socket takes it. PrepareWait and Service both ask TakesInput whether input is wanted and there
 * is room for it. An empty socket_ marks a connection that is lost or handed over for closing.
 */
#include "platform/transports/tcp_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "platform/line/connection_closer.h"
#include "platform/line/listen_sockets.h"

namespace platform {

namespace {

// Taken from the socket at once; a longer run of input is read again.
constexpr std::size_t kReadChunk = 4096;
// Call data decoded and not yet taken by the line beyond this stays in the
// socket, so a flooding caller is held back by its own flow control.
constexpr std::size_t kDecodedLimit = 64 * 1024;

// Without this, a small write such as one echoed character could wait in the kernel until earlier
// data is acknowledged.
void SetNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

TcpTransport::TcpTransport(const LineTarget& target, int portIndex)
    : listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)) {}

std::unique_ptr<Connection> TcpTransport::Accept() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      UniqueFd socket(fd);
      SetNoDelay(fd);
      CallerAddress address = PeerAddress(fd);
      return Wrap(std::move(socket), std::move(address));
    }
    // These errors concern a single attempt, so the next is made at once. Any other, such as
    // EAGAIN when nobody waits, gives null.
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return nullptr;
  }
}

std::unique_ptr<Connection> RawTransport::Wrap(UniqueFd socket, CallerAddress address) {
  return std::make_unique<StreamConnection>(std::move(socket), std::move(address));
}

std::unique_ptr<Connection> TelnetTransport::Wrap(UniqueFd socket, CallerAddress address) {
  return std::make_unique<TelnetConnection>(std::move(socket), std::move(address));
}

StreamConnection::StreamConnection(UniqueFd socket, CallerAddress address)
    : Connection(std::move(address)), socket_(std::move(socket)) {}

StreamConnection::~StreamConnection() { Abandon(); }

// The limit is tested before a read, so decoded_ can pass it: at 65535 bytes another 4096 may
// still come in, making 69631 for raw data.
bool StreamConnection::TakesInput(bool wantInput) const {
  return wantInput && decoded_.Size() < kDecodedLimit && queued_.Size() <= kCallerQueueLimit;
}

void StreamConnection::PrepareWait(WaitSet& waits, bool wantInput) {
  if (!socket_.Valid()) return;
  short events = 0;
  if (TakesInput(wantInput)) events |= POLLIN;
  if (!queued_.Empty()) events |= POLLOUT;
  // Input that waits while none is taken would end every wait at once; a
  // broken connection reports itself (POLLERR, POLLHUP) even unasked.
  if (events != 0) {
    waits.Watch(socket_.Get(), events);
  } else {
    waits.WatchForFailure(socket_.Get());
  }
}

void StreamConnection::Service(const WaitSet& ready, bool wantInput) {
  if (!socket_.Valid()) return;
  const short events = ready.Ready(socket_.Get());
  if (events == 0) return;
  if ((events & POLLOUT) != 0 && !queued_.Empty()) Flush();
  // Flush may have lost the socket, so it is tested again.
  if (socket_.Valid() && (events & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (TakesInput(wantInput)) {
      ReadSocket();
    } else if ((events & POLLERR) != 0 || (events & (POLLHUP | POLLIN)) == POLLHUP) {
      Lose();
    }
  }
}

void StreamConnection::ReadSocket() {
  char buffer[kReadChunk];
  while (socket_.Valid() && TakesInput(true)) {
    const ssize_t got = recv(socket_.Get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      // Decode may queue answers to the caller's commands, hence the flush below. It precedes the
      // Refused test so that those answers can still go out before the socket is dropped.
      const std::string data = Decode(std::string_view(buffer, static_cast<std::size_t>(got)));
      decoded_.Append(data);
      Flush();
      if (Refused()) {
        Lose();
        return;
      }
      // A short read took everything there was: no need to ask again.
      if (static_cast<std::size_t>(got) < sizeof buffer) return;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The caller hung up (or the connection broke).
    Lose();
  }
}

// Still works after the connection is lost, because Lose leaves decoded_ alone. No terminating
// null is added.
std::size_t StreamConnection::Read(char* buffer, std::size_t size) {
  const std::string taken = decoded_.Take(size);
  taken.copy(buffer, taken.size());
  return taken.size();
}

void StreamConnection::Write(std::string_view bytes) {
  if (!socket_.Valid() || bytes.empty()) return;
  queued_.Append(Encode(bytes));
  Flush();
}

// If 1000 bytes wait and the socket takes 600, the next round offers the other 400. A full socket
// leaves the rest queued, and PrepareWait then asks for POLLOUT.
void StreamConnection::Flush() {
  while (socket_.Valid() && !queued_.Empty()) {
    const std::string_view waiting = queued_.Waiting();
    // Without MSG_NOSIGNAL, sending to a caller who has gone would raise SIGPIPE, which by default
    // ends the process.
    const ssize_t sent = send(socket_.Get(), waiting.data(), waiting.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      queued_.Taken(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Lose();
  }
}

std::size_t StreamConnection::Unsent() {
  const std::size_t unsent = queued_.Size() + SendQueueWatch::Unsent(socket_.Get());
  if (unsent == 0) transmitter_.Release(socket_.Get());
  return unsent;
}

void StreamConnection::WatchTransmitter(WaitSet& waits) {
  if (socket_.Valid()) transmitter_.AwaitEmpty(socket_.Get(), waits);
}

void StreamConnection::BeginClose(std::string lastWords, int) {
  if (!socket_.Valid()) return;
  // Release needs the descriptor, so it comes before the socket is moved away. Output still queued
  // goes ahead of the last words.
  transmitter_.Release(socket_.Get());
  CloseConnectionGently(std::move(socket_), queued_.TakeAll() + Farewell(lastWords));
}

void StreamConnection::Abandon() {
  if (!socket_.Valid()) return;
  // Closes at once, throwing away what the kernel still holds for the peer.
  const linger abort{1, 0};
  setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  Lose();
}

void StreamConnection::Lose() {
  socket_.Reset();
  queued_.Clear();
}

// codec_ is declared before offer_ and so is built first. Taking its opening output here keeps the
// offer out of anything Encode returns before BeginCall.
TelnetConnection::TelnetConnection(UniqueFd socket, CallerAddress address)
    : StreamConnection(std::move(socket), std::move(address)), offer_(codec_.TakeOutput()) {}

void TelnetConnection::BeginCall() {
  Queue(std::exchange(offer_, {}));
  Flush();
}

std::string TelnetConnection::Decode(std::string_view bytes) {
  std::string data = codec_.Decode(bytes);
  // Taken at once, or the answers would come out mixed into the result of the next Encode.
  Queue(codec_.TakeOutput());
  return data;
}

std::string TelnetConnection::Encode(std::string_view data) {
  codec_.Encode(data);
  return codec_.TakeOutput();
}

}  // namespace platform

#include "platform/modem_line.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/connection_closer.h"
#include "platform/line_gate.h"
#include "platform/listen_sockets.h"

namespace platform {

namespace {

// Input waiting for the board beyond this is left in the socket, so a
// flooding caller is held back by the connection's own flow control.
constexpr std::size_t kReceiveLimit = 64 * 1024;
constexpr int kAcceptsPerService = 16;

void SetNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Closes at once, throwing away what the kernel still holds for the peer.
void Abandon(UniqueFd& connection) {
  if (!connection.Valid()) return;
  const linger abort{1, 0};
  setsockopt(connection.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  connection.Reset();
}

}  // namespace

ModemLine::ModemLine(const LineTarget& target, int portIndex, long portBaud,
                     std::chrono::milliseconds stallLimit, std::chrono::seconds silence)
    : telnet_(target.kind == LineTarget::Kind::kTelnet),
      listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)),
      stallLimit_(stallLimit),
      modem_(portBaud),
      firstByte_(silence) {}

ModemLine::~ModemLine() {
  FlushConnection();
  modem_.PortClosed();
  CollectModemOutput();
  ServiceClosingConnections();
}

void ModemLine::Service() {
  modem_.AdvanceTo(std::chrono::duration_cast<HayesModem::Millis>(SteadyClock::now() - epoch_));
  CollectModemOutput();
  AcceptConnections();
  ReadConnection();
  FlushConnection();
  WatchForStall();
  WatchForSilence();
  ServiceClosingConnections();
}

void ModemLine::Reopen(const formats::PortSettings&) { Service(); }

void ModemLine::Write(std::string_view bytes) {
  Service();
  modem_.BoardWrite(bytes);
  CollectModemOutput();
  FlushConnection();
}

std::size_t ModemLine::Available() {
  Service();
  return received_.Size();
}

int ModemLine::ReadByte() {
  Service();
  return received_.TakeByte();
}

std::string ModemLine::ReadAvailable(std::size_t limit) {
  Service();
  return received_.Take(limit);
}

bool ModemLine::CarrierDetect() {
  Service();
  return modem_.CarrierDetect();
}

bool ModemLine::TransmitterEmpty() {
  Service();
  return outgoing_.empty() && (!connection_.Valid() || UnsentBytes() == 0);
}

std::vector<int> ModemLine::WaitDescriptors() {
  std::vector<int> descriptors{listener_};
  if (connection_.Valid()) descriptors.push_back(connection_.Get());
  return descriptors;
}

void ModemLine::AcceptConnections() {
  for (int i = 0; i < kAcceptsPerService; ++i) {
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    UniqueFd incoming(fd);
    // Refused before the modem hears of it: no ring, and the call on the line goes on.
    if (!AdmitConnection(peer)) continue;
    if (modem_.IncomingConnection() == HayesModem::Verdict::kBusy) {
      CloseConnectionGently(std::move(incoming), std::string(HayesModem::kBusyText));
      continue;
    }
    connection_ = std::move(incoming);
    firstByte_.Begin();
    SetNoDelay(connection_.Get());
    outgoing_.clear();
    handedToSocket_ = 0;
    lastDelivered_ = 0;
    lastProgress_ = SteadyClock::now();
    if (telnet_) {
      codec_.emplace();
      outgoing_ += codec_->TakeOutput();
    } else {
      codec_.reset();
    }
    CollectModemOutput();
  }
}

void ModemLine::ReadConnection() {
  char buffer[4096];
  while (connection_.Valid() && received_.Size() < kReceiveLimit) {
    const ssize_t got = recv(connection_.Get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      std::string data = codec_ ? codec_->Decode(bytes) : std::string(bytes);
      if (codec_) outgoing_ += codec_->TakeOutput();
      if (!data.empty() && firstByte_.Holding()) {
        outgoing_ += firstByte_.Heard();
        data.clear();
      }
      modem_.CallerData(data);
      if (codec_ && codec_->Refused()) {
        DropConnection();
        return;
      }
      CollectModemOutput();
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // The caller hung up (or the connection broke).
    DropConnection();
  }
}

void ModemLine::FlushConnection() {
  while (connection_.Valid() && !outgoing_.empty()) {
    const ssize_t sent = send(connection_.Get(), outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      outgoing_.erase(0, static_cast<std::size_t>(sent));
      handedToSocket_ += static_cast<unsigned long long>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    DropConnection();
  }
}

void ModemLine::WatchForStall() {
  if (!connection_.Valid()) return;
  const auto now = SteadyClock::now();
  const std::size_t unsent = UnsentBytes();
  const unsigned long long delivered = handedToSocket_ - unsent;
  if (delivered != lastDelivered_ || (outgoing_.empty() && unsent == 0)) {
    lastDelivered_ = delivered;
    lastProgress_ = now;
    return;
  }
  if (now - lastProgress_ >= stallLimit_) {
    modem_.CallerClosed();
    Abandon(connection_);
    codec_.reset();
    outgoing_.clear();
    CollectModemOutput();
  }
}

void ModemLine::WatchForSilence() {
  if (!connection_.Valid()) return;
  const auto now = SteadyClock::now();
  if (modem_.Online()) firstByte_.Connected(now);
  if (firstByte_.GivenUp(now)) DropConnection();
}

void ModemLine::DropConnection() {
  modem_.CallerClosed();
  connection_.Reset();
  codec_.reset();
  outgoing_.clear();
  CollectModemOutput();
}

void ModemLine::CollectModemOutput() {
  std::string forBoard = modem_.TakeForBoard();
  received_.Append(forBoard);
  const std::string forCaller = modem_.TakeForCaller();
  if (!forCaller.empty() && connection_.Valid()) {
    // Output after an idle spell: the stall clock starts now.
    if (outgoing_.empty() && UnsentBytes() == 0) lastProgress_ = SteadyClock::now();
    std::string encoded = forCaller;
    if (codec_) {
      codec_->Encode(forCaller);
      encoded = codec_->TakeOutput();
    }
    if (firstByte_.Holding()) {
      firstByte_.Hold(encoded);
    } else {
      outgoing_ += encoded;
    }
  }
  if (modem_.TakeHangUp()) {
    CloseConnectionGently(std::move(connection_), std::exchange(outgoing_, {}));
    codec_.reset();
  }
}

std::size_t ModemLine::UnsentBytes() const {
  int unsent = 0;
  if (!connection_.Valid() || ioctl(connection_.Get(), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) {
    return 0;
  }
  return static_cast<std::size_t>(unsent);
}

}  // namespace platform

/*
 * Moves bytes between one caller's socket and the modem state machine, with no thread of its own:
 * the board's calls drive it, mostly by running Service first. What a caller sends is decoded,
 * translated and given to modem_; CollectModemOutput then sorts what the modem produced into
 * received_ for the board and outgoing_ for the socket. Only one connection is the call at a time,
 * and however it ends, EndCall clears the state that belonged to it.
 */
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
#include "platform/listen_sockets.h"

namespace platform {

namespace {

// Input waiting for the board beyond this is left in the socket, so a
// flooding caller is held back by the connection's own flow control.
constexpr std::size_t kReceiveLimit = 64 * 1024;
// Bounds one pass, so a burst of connections cannot hold Service in the accept loop; the rest wait
// in the listen queue.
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
                     std::chrono::milliseconds stallLimit)
    : kind_(target.kind),
      charset_(target.charset),
      listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)),
      stallLimit_(stallLimit),
      modem_(portBaud) {}

// PortClosed comes before CollectModemOutput, which acts on a hang-up the modem asks for and
// passes unsent output on with the socket.
ModemLine::~ModemLine() {
  FlushConnection();
  modem_.PortClosed();
  CollectModemOutput();
  ServiceClosingConnections();
}

void ModemLine::Service() {
  // The modem's time is counted from this line's construction on the steady clock, so setting the
  // system clock does not disturb it.
  modem_.AdvanceTo(std::chrono::duration_cast<HayesModem::Millis>(SteadyClock::now() - epoch_));
  CollectModemOutput();
  AcceptConnections();
  AdvanceHandshakes();
  ReadConnection();
  FlushConnection();
  WatchForStall();
  ServiceClosingConnections();
}

void ModemLine::Reopen(const formats::PortSettings&) { Service(); }

void ModemLine::PauseTranslation(bool paused) {
  // A character the caller had half typed is no one's once the program has the line.
  if (translation_) translation_->Flush();
  // Both directions look at this flag; translation_ itself is kept, so the call can go back to it
  // afterwards.
  translationPaused_ = paused;
}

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
  // Counts both our own queue and what the kernel has not sent yet. Bytes sent but not
  // acknowledged no longer count.
  return outgoing_.empty() && (!connection_.Valid() || UnsentBytes() == 0);
}

// The descriptors stay owned here, and the list is stale once a later Service closes or accepts a
// connection. Handshake deadlines have no descriptor, so they are noticed only when Service runs.
std::vector<int> ModemLine::WaitDescriptors() {
  std::vector<int> descriptors{listener_};
  if (connection_.Valid()) descriptors.push_back(connection_.Get());
  for (const Handshake& handshake : handshakes_) descriptors.push_back(handshake.connection.Get());
  return descriptors;
}

void ModemLine::AcceptConnections() {
  for (int i = 0; i < kAcceptsPerService; ++i) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // Neither error means the queue is empty, so the next connection is tried; any other, such
      // as EAGAIN, ends the pass.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    UniqueFd incoming(fd);
    if (kind_ != LineTarget::Kind::kRlogin) {
      Answer(std::move(incoming), std::nullopt);
      continue;
    }
    if (handshakes_.size() >= kMaxHandshakes) continue;  // closed: too many at once
    handshakes_.push_back({std::move(incoming), RloginCodec{}, SteadyClock::now() + kHandshakeLimit});
  }
}

// rlogin: the client's opening comes first; the call starts after it.
void ModemLine::AdvanceHandshakes() {
  const auto now = SteadyClock::now();
  for (std::size_t i = 0; i < handshakes_.size();) {
    Handshake& handshake = handshakes_[i];
    // This limit is a size in bytes; the class's own kHandshakeLimit is a time.
    char buffer[RloginCodec::kHandshakeLimit];
    bool gone = false;
    while (!handshake.codec.HandshakeDone() && !handshake.codec.Refused()) {
      const ssize_t got = recv(handshake.connection.Get(), buffer, sizeof buffer, 0);
      if (got > 0) {
        // Typing before the answer is dropped, as a modem drops it before it connects.
        handshake.codec.Decode(std::string_view(buffer, static_cast<std::size_t>(got)));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      gone = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
    // Tested before the deadline, so a handshake completed in this pass is answered even if it is
    // late.
    if (handshake.codec.HandshakeDone()) {
      // Moved out first, because the erase ends or overwrites the element that `handshake` refers
      // to.
      Handshake done = std::move(handshake);
      handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
      Answer(std::move(done.connection), std::move(done.codec));
    } else if (gone || handshake.codec.Refused() || now >= handshake.deadline) {
      handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// A connection that is a call now, or hears BUSY as on a telephone.
void ModemLine::Answer(UniqueFd incoming, std::optional<RloginCodec> rlogin) {
  // Taken before the verdict, since the client must get it ahead of either BUSY or the call's own
  // output.
  const std::string acknowledgement = rlogin ? rlogin->TakeOutput() : std::string();
  if (modem_.IncomingConnection() == HayesModem::Verdict::kBusy) {
    CloseConnectionGently(std::move(incoming), acknowledgement + std::string(HayesModem::kBusyText));
    return;
  }
  connection_ = std::move(incoming);
  SetNoDelay(connection_.Get());
  // Replaces rather than appends, and the counters restart with it: they describe this socket
  // alone.
  outgoing_ = acknowledgement;
  handedToSocket_ = 0;
  lastDelivered_ = 0;
  lastProgress_ = SteadyClock::now();
  codec_.reset();
  rlogin_ = std::move(rlogin);
  if (kind_ == LineTarget::Kind::kTelnet) {
    codec_.emplace();
    outgoing_ += codec_->TakeOutput();
  }
  // The choice by terminal needs an rlogin opening; with that setting a telnet or plain call stays
  // untranslated.
  const bool utf8 = charset_ == LineTarget::Charset::kUtf8 ||
                    (charset_ == LineTarget::Charset::kByTerminal && rlogin_ &&
                     TerminalSpeaksUtf8(rlogin_->Opening().terminalType));
  translation_.reset();
  if (utf8) translation_.emplace();
  if (rlogin_) {
    FlushConnection();
    // The urgent byte asks the client for its window size, after the
    // acknowledgement; the answers are taken out of the data.
    if (outgoing_.empty()) send(connection_.Get(), &RloginCodec::kWindowRequest, 1, MSG_OOB | MSG_NOSIGNAL);
  }
  // Comes last, so the modem's words on answering follow the protocol's opening bytes and pass
  // through the codecs just set up.
  CollectModemOutput();
}

std::string ModemLine::FromCaller(std::string_view bytes) {
  if (!translation_ || translationPaused_) return std::string(bytes);
  return translation_->FromCaller(bytes);
}

void ModemLine::ReadConnection() {
  char buffer[4096];
  // The limit is tested before each read, so it can be overshot: with 65,535 bytes held, one more
  // read of 4,096 can make 69,631.
  while (connection_.Valid() && received_.Size() < kReceiveLimit) {
    const ssize_t got = recv(connection_.Get(), buffer, sizeof buffer, 0);
    if (got > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(got));
      if (codec_) {
        const std::string data = codec_->Decode(bytes);
        // Telnet replies are protocol bytes already, so they skip translation and Encode.
        outgoing_ += codec_->TakeOutput();
        modem_.CallerData(FromCaller(data));
        if (codec_->Refused()) {
          DropConnection();
          return;
        }
      } else if (rlogin_) {
        modem_.CallerData(FromCaller(rlogin_->Decode(bytes)));
      } else {
        modem_.CallerData(FromCaller(bytes));
      }
      // Collected within the loop so that the size test above is current and a hang-up by the
      // modem stops the reading.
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
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and by
    // default end the process.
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
  // Bytes that merely move into the kernel's queue are no progress: 5,000 handed over with 1,200
  // unsent gives 3,800, and so does 5,200 with 1,400.
  const unsigned long long delivered = handedToSocket_ - unsent;
  if (delivered != lastDelivered_ || (outgoing_.empty() && unsent == 0)) {
    lastDelivered_ = delivered;
    lastProgress_ = now;
    return;
  }
  if (now - lastProgress_ >= stallLimit_) {
    modem_.CallerClosed();
    // A plain close would leave the kernel trying to send the queue to a peer that takes nothing.
    Abandon(connection_);
    EndCall();
    CollectModemOutput();
  }
}

void ModemLine::DropConnection() {
  modem_.CallerClosed();
  // Closed before the modem's output is collected, so words meant for the departed caller are
  // discarded, not queued.
  connection_.Reset();
  EndCall();
  CollectModemOutput();
}

// Leaves received_ alone, so the board can still read what arrived before the end.
void ModemLine::EndCall() {
  codec_.reset();
  rlogin_.reset();
  translation_.reset();
  outgoing_.clear();
}

void ModemLine::CollectModemOutput() {
  std::string forBoard = modem_.TakeForBoard();
  received_.Append(forBoard);
  // Taken even without a connection, so that old output cannot reach the next caller.
  const std::string forCaller = modem_.TakeForCaller();
  if (!forCaller.empty() && connection_.Valid()) {
    // Output after an idle spell: the stall clock starts now.
    if (outgoing_.empty() && UnsentBytes() == 0) lastProgress_ = SteadyClock::now();
    const std::string bytes =
        translation_ && !translationPaused_ ? translation_->ToCaller(forCaller) : forCaller;
    if (codec_) {
      codec_->Encode(bytes);
      outgoing_ += codec_->TakeOutput();
    } else {
      outgoing_ += bytes;
    }
  }
  // Checked after the output is queued, so the modem's last words go to the closer along with the
  // socket.
  if (modem_.TakeHangUp()) {
    CloseConnectionGently(std::move(connection_), std::exchange(outgoing_, {}));
    EndCall();
  }
}

std::size_t ModemLine::UnsentBytes() const {
  int unsent = 0;
  if (!connection_.Valid() || ioctl(connection_.Get(), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) {
    // On failure the kernel's queue counts as empty, and a stall is then judged by outgoing_ and
    // the bytes handed over.
    return 0;
  }
  return static_cast<std::size_t>(unsent);
}

}  // namespace platform

/*
 * Pumps bytes between the board, the modem state machine and SSH callers, one Service pass at a
 * time. A connection starts in handshakes_ and, once ready, becomes the call in connection_ or
 * goes to farewells_ if the modem is busy; a call the modem hangs up goes to farewells_ too.
 * Caller bytes pass through modem_ into received_, and board bytes pass through modem_ into
 * outgoing_ and then the channel. Whatever feeds or advances the modem must be followed by
 * CollectModemOutput, or its output and hang-ups stay unseen.
 */
#include "platform/ssh_line.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

#include "platform/listen_sockets.h"

namespace platform {

namespace {

// Input waiting for the board beyond this is left to the channel, whose
// window then holds a flooding caller back.
constexpr std::size_t kReceiveLimit = 64 * 1024;
// Bounds one pass, so that a burst of callers cannot keep Service in the accept loop.
constexpr int kAcceptsPerService = 16;
// The last words to callers when the port closes get this long at most.
constexpr std::chrono::milliseconds kFarewellLimit{2000};

void SetNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

SshLine::SshLine(const LineTarget& target, int portIndex, long portBaud)
    : listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)),
      server_(LoadHostKeys("")),
      modem_(portBaud) {}

SshLine::~SshLine() {
  // Output already waiting gets a last try before the modem hears that the port closed. The
  // collect after that moves a call the modem hangs up to farewells_, where FinishFarewells waits
  // for it.
  FlushConnection();
  modem_.PortClosed();
  CollectModemOutput();
  // Half-made connections would have heard BUSY; they are let go.
  handshakes_.clear();
  FinishFarewells(kFarewellLimit);
}

void SshLine::Service() {
  // The modem's clock is the time since epoch_, and it moves first so that what falls due is
  // collected before new input is read. The stall check comes after the flush, so bytes just
  // handed over count as progress.
  modem_.AdvanceTo(std::chrono::duration_cast<HayesModem::Millis>(SteadyClock::now() - epoch_));
  CollectModemOutput();
  AcceptConnections();
  AdvanceHandshakes();
  if (connection_) connection_->Service();
  ReadConnection();
  FlushConnection();
  WatchForStall();
  AdvanceFarewells();
}

void SshLine::Write(std::string_view bytes) {
  // Brings the modem up to the present, with the caller's earlier input taken in, before it sees
  // the board's bytes.
  Service();
  modem_.BoardWrite(bytes);
  CollectModemOutput();
  FlushConnection();
}

std::size_t SshLine::Available() {
  Service();
  return received_.Size();
}

int SshLine::ReadByte() {
  Service();
  return received_.TakeByte();
}

std::string SshLine::ReadAvailable(std::size_t limit) {
  Service();
  return received_.Take(limit);
}

bool SshLine::CarrierDetect() {
  Service();
  return modem_.CarrierDetect();
}

bool SshLine::TransmitterEmpty() {
  Service();
  return outgoing_.empty() && (!connection_ || !connection_->OutputPending());
}

std::vector<int> SshLine::WaitDescriptors() {
  std::vector<int> descriptors{listener_};
  const auto add = [&descriptors](const SshConnection& connection) {
    if (connection.Descriptor() >= 0) descriptors.push_back(connection.Descriptor());
  };
  if (connection_) add(*connection_);
  for (const Handshake& handshake : handshakes_) add(*handshake.connection);
  for (const auto& farewell : farewells_) add(*farewell);
  return descriptors;
}

void SshLine::AcceptConnections() {
  for (int i = 0; i < kAcceptsPerService; ++i) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // These concern one interrupted call or one lost caller, so the loop goes on, though the try
      // still counts towards the limit. Other errors, such as an empty queue, end the pass.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    UniqueFd incoming(fd);
    if (handshakes_.size() >= kMaxHandshakes) continue;  // closed: too many at once
    SetNoDelay(incoming.Get());
    handshakes_.push_back({std::make_unique<SshConnection>(server_, std::move(incoming)),
                           SteadyClock::now() + kHandshakeLimit});
  }
}

void SshLine::AdvanceHandshakes() {
  const auto now = SteadyClock::now();
  // The index moves on only past an entry that stays. After entry 1 of 0, 1, 2 is erased, the old
  // entry 2 sits at 1 and is looked at next.
  for (std::size_t i = 0; i < handshakes_.size();) {
    SshConnection& connection = *handshakes_[i].connection;
    connection.Service();
    // Tested before the deadline, so a handshake that completes in the pass where its time runs
    // out is still answered.
    if (connection.Ready()) {
      std::unique_ptr<SshConnection> ready = std::move(handshakes_[i].connection);
      handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
      Answer(std::move(ready));
    } else if (connection.Gone() || now >= handshakes_[i].deadline) {
      handshakes_.erase(handshakes_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// A caller at a terminal is a call now, or hears BUSY as on a telephone.
void SshLine::Answer(std::unique_ptr<SshConnection> connection) {
  if (modem_.IncomingConnection() == HayesModem::Verdict::kBusy) {
    SayGoodbye(std::move(connection), std::string(HayesModem::kBusyText));
    return;
  }
  connection_ = std::move(connection);
  outgoing_.clear();
  handedToChannel_ = 0;
  lastHanded_ = 0;
  lastUnsent_ = 0;
  lastProgress_ = SteadyClock::now();
  CollectModemOutput();
}

void SshLine::ReadConnection() {
  char buffer[4096];
  // The size is tested before a read, so at 65535 bytes one more read of up to 4096 still happens.
  // connection_ is tested again each time because collecting the modem's output can hang the call
  // up.
  while (connection_ && received_.Size() < kReceiveLimit) {
    const std::size_t got = connection_->Read(buffer, sizeof buffer);
    if (got == 0) break;
    modem_.CallerData(std::string_view(buffer, got));
    CollectModemOutput();
  }
  // The caller hung up (or the connection broke).
  if (connection_ && connection_->Gone()) DropConnection();
}

void SshLine::FlushConnection() {
  while (connection_ && !outgoing_.empty()) {
    const std::size_t taken = connection_->Write(outgoing_);
    // Nothing taken means a full window or a failed write. The rest stays in outgoing_ for a later
    // pass, and the check below catches the failure.
    if (taken == 0) break;
    outgoing_.erase(0, taken);
    handedToChannel_ += taken;
  }
  if (connection_ && connection_->Gone()) DropConnection();
}

void SshLine::WatchForStall() {
  if (!connection_) return;
  const auto now = SteadyClock::now();
  const std::size_t unsent = connection_->UnsentInSocket();
  const bool waiting = !outgoing_.empty() || connection_->OutputPending();
  // Progress is either a byte taken by the channel or a change in the socket's unsent count, which
  // can move while the channel's window is shut. With neither for 60000 ms while output waits, the
  // call is dropped.
  if (!waiting || handedToChannel_ != lastHanded_ || unsent != lastUnsent_) {
    lastHanded_ = handedToChannel_;
    lastUnsent_ = unsent;
    lastProgress_ = now;
    return;
  }
  if (now - lastProgress_ >= kStallLimit) DropConnection();
}

void SshLine::DropConnection() {
  modem_.CallerClosed();
  connection_.reset();
  outgoing_.clear();
  // Collected after the reset: text for the caller finds no connection and is discarded, while
  // text for the board still reaches received_.
  CollectModemOutput();
}

void SshLine::CollectModemOutput() {
  std::string forBoard = modem_.TakeForBoard();
  received_.Append(forBoard);
  const std::string forCaller = modem_.TakeForCaller();
  if (!forCaller.empty() && connection_) {
    // Output after an idle spell: the stall clock starts now.
    if (outgoing_.empty() && !connection_->OutputPending()) lastProgress_ = SteadyClock::now();
    outgoing_ += forCaller;
  }
  // Comes after the append above, so the modem's last words leave with the call. The exchange
  // empties outgoing_, and the move leaves connection_ null for the loops that test it.
  if (modem_.TakeHangUp() && connection_) SayGoodbye(std::move(connection_), std::exchange(outgoing_, {}));
}

void SshLine::SayGoodbye(std::unique_ptr<SshConnection> connection, std::string owed) {
  connection->BeginFarewell(std::move(owed));
  farewells_.push_back(std::move(connection));
  AdvanceFarewells();
}

void SshLine::AdvanceFarewells() {
  // The predicate does work as well: FarewellDone moves each farewell a step on, and one that is
  // over is destroyed here, which closes its connection.
  farewells_.remove_if([](const std::unique_ptr<SshConnection>& farewell) { return farewell->FarewellDone(); });
}

void SshLine::FinishFarewells(std::chrono::milliseconds limit) {
  const auto end = SteadyClock::now() + limit;
  AdvanceFarewells();
  while (!farewells_.empty() && SteadyClock::now() < end) {
    std::vector<pollfd> waits;
    for (const auto& farewell : farewells_) {
      if (farewell->Descriptor() >= 0) waits.push_back({farewell->Descriptor(), POLLIN, 0});
    }
    // The 10 ms cap keeps the farewells and the deadline moving when no input arrives, as only
    // input is waited for.
    poll(waits.data(), waits.size(), 10);
    AdvanceFarewells();
  }
  // Those still unfinished at the limit are cut off by their destructors.
  farewells_.clear();
}

}  // namespace platform

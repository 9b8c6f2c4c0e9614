/*
 * Carries a call over an SSH session. Bytes for the caller wait in queued_ until Flush can move
 * them into the channel, which it tries after each Write and each Service. BeginClose hands what
 * is left to the session's farewell, and Done then drives that to its end. A null session_ means
 * the connection was abandoned, and the methods treat it as gone.
 */
#include "platform/transports/ssh_transport.h"

#include "platform/transports/ssh_host_keys.h"

namespace platform {

SshTransport::SshTransport(const LineTarget& target, int portIndex)
    : TcpTransport(target, portIndex), server_(LoadHostKeys("")) {}

std::unique_ptr<Connection> SshTransport::Wrap(UniqueFd socket, CallerAddress address) {
  return std::make_unique<SshCallConnection>(server_, std::move(socket), std::move(address));
}

SshCallConnection::SshCallConnection(const SshServer& server, UniqueFd socket, CallerAddress address)
    : Connection(std::move(address)), session_(std::make_unique<SshConnection>(server, std::move(socket))) {}

Connection::Stage SshCallConnection::CurrentStage() const {
  if (!session_ || session_->Gone()) return Stage::kGone;
  return session_->Ready() ? Stage::kCall : Stage::kHandshake;
}

void SshCallConnection::PrepareWait(WaitSet& waits, bool) {
  if (!session_ || session_->Descriptor() < 0) return;
  // The protocol reads its own messages (window adjustments, the client's
  // close) whether or not the board wants data.
  short events = POLLIN;
  // Asked for only with output waiting: an idle socket is usually writable and would end each wait
  // at once.
  if (!queued_.empty() || session_->WritePending()) events |= POLLOUT;
  waits.Watch(session_->Descriptor(), events);
}

void SshCallConnection::Service(const WaitSet& ready, bool) {
  if (!session_ || session_->Descriptor() < 0) return;
  // Every wake-up, ready or not: libssh may hold what it read from the
  // socket while it sent (a window adjustment, the caller's data).
  (void)ready;
  session_->Service();
  // After the session's turn, which may have opened the window or completed the handshake.
  Flush();
}

std::size_t SshCallConnection::Read(char* buffer, std::size_t size) {
  return session_ ? session_->Read(buffer, size) : 0;
}

void SshCallConnection::Write(std::string_view bytes) {
  if (!session_ || bytes.empty()) return;
  queued_.append(bytes);
  Flush();
}

void SshCallConnection::Flush() {
  while (session_ && !closing_ && !queued_.empty()) {
    const std::size_t taken = session_->Write(queued_);
    // The channel takes nothing now; the rest stays queued for a later wake-up.
    if (taken == 0) break;
    queued_.erase(0, taken);
    delivered_ += taken;
  }
}

std::size_t SshCallConnection::Unsent() const {
  if (!session_) return 0;
  // libssh's pending output counts as 1, whatever its size: 10 queued and 5 in the socket give 16.
  return queued_.size() + session_->UnsentInSocket() + (session_->WritePending() ? 1 : 0);
}

void SshCallConnection::BeginClose(std::string lastWords, int exitStatus) {
  if (!session_) return;
  closing_ = true;
  // Queued bytes go ahead of the last words, keeping their order.
  session_->BeginFarewell(std::exchange(queued_, {}) + lastWords, exitStatus);
}

bool SshCallConnection::Done() { return !session_ || session_->FarewellDone(); }

void SshCallConnection::Abandon() {
  session_.reset();
  queued_.clear();
}

}  // namespace platform

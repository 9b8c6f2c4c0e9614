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
  // close) whether or not the board wants data; the session's data beyond
  // what the board takes stays with libssh, within the channel's window.
  waits.Watch(session_->Descriptor(), session_->WaitEvents());
}

void SshCallConnection::Service(const WaitSet& ready, bool) {
  if (!session_ || session_->Descriptor() < 0) return;
  session_->Service(ready.Ready(session_->Descriptor()));
  Flush();
}

std::size_t SshCallConnection::Read(char* buffer, std::size_t size) {
  return session_ ? session_->Read(buffer, size) : 0;
}

void SshCallConnection::Write(std::string_view bytes) {
  if (!session_ || bytes.empty()) return;
  queued_.Append(bytes);
  Flush();
}

void SshCallConnection::Flush() {
  while (session_ && !closing_ && !queued_.Empty()) {
    const std::size_t taken = session_->Write(queued_.Waiting());
    if (taken == 0) break;
    queued_.Taken(taken);
  }
}

std::size_t SshCallConnection::Queued() const {
  // What libssh holds counts as waiting for the caller (its size is libssh's own).
  return queued_.Size() + (session_ && session_->WritePending() ? 1 : 0);
}

unsigned long long SshCallConnection::Delivered() const { return session_ ? session_->Sent() : 0; }

std::size_t SshCallConnection::Unsent() {
  if (!session_) return 0;
  const std::size_t unsent = Queued() + SendQueueWatch::Unsent(session_->Descriptor());
  if (unsent == 0) transmitter_.Release(session_->Descriptor());
  return unsent;
}

void SshCallConnection::WatchTransmitter(WaitSet& waits) {
  if (session_) transmitter_.AwaitEmpty(session_->Descriptor(), waits);
}

void SshCallConnection::BeginClose(std::string lastWords, int exitStatus) {
  if (!session_) return;
  closing_ = true;
  session_->BeginFarewell(queued_.TakeAll() + lastWords, exitStatus);
}

bool SshCallConnection::Done() { return !session_ || session_->FarewellDone(); }

void SshCallConnection::Abandon() {
  session_.reset();
  queued_.Clear();
}

}  // namespace platform

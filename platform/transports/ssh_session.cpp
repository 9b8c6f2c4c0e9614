#include "platform/transports/ssh_session.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
// A caller who stops reading, or never closes, cannot hold the farewell up
// for longer.
constexpr std::chrono::seconds kFarewellLimit{5};
// The ways in that are let through, and offered to a client that tries
// another one first.
constexpr int kAuthMethods = SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE;

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { ssh_init(); });
}

}  // namespace

SshServer::SshServer(std::vector<SshKey> hostKeys) {
  InitialiseLibrary();
  bind_.reset(ssh_bind_new());
  if (!bind_) throw FileError(kDeviceError, "cannot start the SSH server");
  for (SshKey& key : hostKeys) {
    // The bind owns a key it has taken.
    if (ssh_bind_options_set(bind_.get(), SSH_BIND_OPTIONS_IMPORT_KEY, key.get()) != SSH_OK) {
      throw FileError(kDeviceError, std::string("cannot use an SSH host key: ") +
                                        ssh_get_error(bind_.get()));
    }
    key.release();
  }
}

SshConnection::SshConnection(const SshServer& server, UniqueFd socket)
    : session_(ssh_new()), event_(ssh_event_new()) {
  if (!session_ || !event_) {
    Fail();
    return;
  }
  ssh_set_message_callback(session_.get(), &SshConnection::OnMessage, this);
  ssh_set_auth_methods(session_.get(), kAuthMethods);
  const int fd = socket.Release();
  if (ssh_bind_accept_fd(server.Get(), session_.get(), fd) != SSH_OK) {
    // It may have failed before it took the descriptor.
    if (ssh_get_fd(session_.get()) != fd) ::close(fd);
    Fail();
    return;
  }
  ssh_set_blocking(session_.get(), 0);
}

SshConnection::~SshConnection() {
  if (Descriptor() >= 0) {
    // Thrown away, not owed anything: the kernel may drop what it holds.
    const linger abort{1, 0};
    setsockopt(Descriptor(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  channel_.reset();
  if (event_ && session_ && keysExchanged_) ssh_event_remove_session(event_.get(), session_.get());
  event_.reset();
  session_.reset();
}

int SshConnection::Descriptor() const {
  return session_ ? ssh_get_fd(session_.get()) : -1;
}

void SshConnection::Service() {
  if (failed_) return;
  if (!keysExchanged_) {
    const int rc = ssh_handle_key_exchange(session_.get());
    if (rc == SSH_AGAIN) return;
    if (rc != SSH_OK) {
      Fail();
      return;
    }
    keysExchanged_ = true;
    if (ssh_event_add_session(event_.get(), session_.get()) != SSH_OK) {
      Fail();
      return;
    }
  }
  ssh_event_dopoll(event_.get(), 0);
}

bool SshConnection::Ready() const {
  return !failed_ && authenticated_ && channel_ && terminal_ && shell_;
}

bool SshConnection::Broken() const {
  if (failed_) return true;
  // Before the key exchange a broken connection shows as a failed exchange.
  if (!keysExchanged_) return false;
  if ((ssh_get_status(session_.get()) & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0) return true;
  return !ssh_is_connected(session_.get());
}

bool SshConnection::Gone() const {
  if (Broken()) return true;
  return channel_ && (ssh_channel_is_closed(channel_.get()) || ssh_channel_is_eof(channel_.get()));
}

std::size_t SshConnection::Write(std::string_view bytes) {
  if (!Ready() || bytes.empty()) return 0;
  const int taken = ssh_channel_write(channel_.get(), bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (taken < 0) {
    Fail();
    return 0;
  }
  return static_cast<std::size_t>(taken);
}

std::size_t SshConnection::Read(char* buffer, std::size_t size) {
  if (!Ready() || size == 0) return 0;
  const int got = ssh_channel_read_nonblocking(channel_.get(), buffer, static_cast<uint32_t>(size), 0);
  if (got == SSH_ERROR) Fail();
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SshConnection::OutputPending() const { return WritePending() || UnsentInSocket() > 0; }

bool SshConnection::WritePending() const {
  if (failed_) return false;
  return (ssh_get_poll_flags(session_.get()) & SSH_WRITE_PENDING) != 0;
}

std::size_t SshConnection::UnsentInSocket() const {
  int unsent = 0;
  if (Descriptor() < 0 || ioctl(Descriptor(), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) return 0;
  return static_cast<std::size_t>(unsent);
}

void SshConnection::BeginFarewell(std::string owed, int exitStatus) {
  owed_ = std::move(owed);
  exitStatus_ = exitStatus;
  farewell_ = Farewell::kSending;
  farewellDeadline_ = TheClock().Now() + kFarewellLimit;
}

bool SshConnection::FarewellDone() {
  if (farewell_ == Farewell::kDone) return true;
  Service();
  // Our own close of the channel counts as gone too, so the last step waits
  // for the connection itself to close.
  const bool over = farewell_ == Farewell::kSending ? Gone() : Broken();
  if (over || TheClock().Now() >= farewellDeadline_) {
    farewell_ = Farewell::kDone;
    return true;
  }
  if (farewell_ == Farewell::kSending) {
    owed_.erase(0, Write(owed_));
    if (!owed_.empty()) return false;
    // An OpenSSH client reports a session that ends without one as failed (255).
    ssh_channel_request_send_exit_status(channel_.get(), exitStatus_);
    ssh_channel_send_eof(channel_.get());
    ssh_channel_close(channel_.get());
    farewell_ = Farewell::kClosingChannel;
  }
  // The client closes the connection once it has shown everything; closing
  // first, or telling it good-bye, could make it quit before it has.
  return false;
}

int SshConnection::OnMessage(ssh_session, ssh_message message, void* self) {
  return static_cast<SshConnection*>(self)->HandleMessage(message);
}

// 0: answered here; 1: libssh gives its default answer, a refusal (for a
// service request, the acceptance the protocol demands).
int SshConnection::HandleMessage(ssh_message message) {
  switch (ssh_message_type(message)) {
    case SSH_REQUEST_AUTH:
      if ((ssh_message_subtype(message) & kAuthMethods) == 0) return 1;
      ssh_message_auth_reply_success(message, 0);
      authenticated_ = true;
      return 0;
    case SSH_REQUEST_CHANNEL_OPEN:
      // One session channel; direct-tcpip, x11 and the rest are refused.
      if (!authenticated_ || channel_ || ssh_message_subtype(message) != SSH_CHANNEL_SESSION) return 1;
      channel_.reset(ssh_message_channel_request_open_reply_accept(message));
      return channel_ ? 0 : 1;
    case SSH_REQUEST_CHANNEL:
      return HandleChannelRequest(message);
    default:
      return 1;
  }
}

int SshConnection::HandleChannelRequest(ssh_message message) {
  if (!channel_ || ssh_message_channel_request_channel(message) != channel_.get()) return 1;
  switch (ssh_message_subtype(message)) {
    case SSH_CHANNEL_REQUEST_PTY:
      if (shell_) return 1;
      terminal_ = true;
      ssh_message_channel_request_reply_success(message);
      return 0;
    case SSH_CHANNEL_REQUEST_SHELL:
      // Only a caller at a terminal is served.
      if (!terminal_ || shell_) return 1;
      shell_ = true;
      ssh_message_channel_request_reply_success(message);
      return 0;
    default:
      // exec, subsystem, env, x11-req, auth-agent-req and the rest; a
      // window-change wants no answer and gets none.
      return 1;
  }
}

}  // namespace platform

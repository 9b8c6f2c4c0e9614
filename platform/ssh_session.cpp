#include "platform/ssh_session.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <mutex>
#include <utility>

#include "platform/connection_closer.h"
#include "platform/files.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
// A caller who stops reading cannot hold the farewell up for longer.
constexpr std::chrono::seconds kFarewellLimit{5};
// The methods offered when a client tries another one first.
constexpr int kAuthMethods = SSH_AUTH_METHOD_NONE | SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE;

void InitialiseLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { ssh_init(); });
}

bool IsAcceptedAuth(int method) {
  return method == SSH_AUTH_METHOD_NONE || method == SSH_AUTH_METHOD_PASSWORD ||
         method == SSH_AUTH_METHOD_INTERACTIVE;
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
    : socket_(std::move(socket)), session_(ssh_new()), event_(ssh_event_new()) {
  if (!session_ || !event_) {
    Fail();
    return;
  }
  ssh_set_message_callback(session_.get(), &SshConnection::OnMessage, this);
  ssh_set_auth_methods(session_.get(), kAuthMethods);
  const int given = fcntl(socket_.Get(), F_DUPFD_CLOEXEC, 0);
  if (given < 0) {
    Fail();
    return;
  }
  if (ssh_bind_accept_fd(server.Get(), session_.get(), given) != SSH_OK) {
    // It may have failed before it took the descriptor.
    if (ssh_get_fd(session_.get()) != given) ::close(given);
    Fail();
    return;
  }
  ssh_set_blocking(session_.get(), 0);
}

SshConnection::~SshConnection() {
  if (socket_.Valid()) {
    // Thrown away, not owed anything: the kernel may drop what it holds.
    const linger abort{1, 0};
    setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  }
  channel_.reset();
  if (event_ && session_ && keysExchanged_) ssh_event_remove_session(event_.get(), session_.get());
  event_.reset();
  session_.reset();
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

bool SshConnection::Gone() const {
  if (failed_) return true;
  if ((ssh_get_status(session_.get()) & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0) return true;
  if (!ssh_is_connected(session_.get())) return true;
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

bool SshConnection::OutputPending() const {
  if (failed_) return false;
  return (ssh_get_poll_flags(session_.get()) & SSH_WRITE_PENDING) != 0 || UnsentInSocket() > 0;
}

std::size_t SshConnection::UnsentInSocket() const {
  int unsent = 0;
  if (!socket_.Valid() || ioctl(socket_.Get(), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) return 0;
  return static_cast<std::size_t>(unsent);
}

void SshConnection::BeginFarewell(std::string owed) {
  owed_ = std::move(owed);
  farewell_ = Farewell::kSending;
  farewellDeadline_ = SteadyClock::now() + kFarewellLimit;
}

bool SshConnection::FarewellDone() {
  if (farewell_ == Farewell::kDone) return true;
  Service();
  if (Gone() || SteadyClock::now() >= farewellDeadline_) {
    farewell_ = Farewell::kDone;
    return true;
  }
  const bool libsshHolds = (ssh_get_poll_flags(session_.get()) & SSH_WRITE_PENDING) != 0;
  if (farewell_ == Farewell::kSending) {
    if (!Ready()) return false;  // still in its handshake
    owed_.erase(0, Write(owed_));
    if (!owed_.empty() || libsshHolds) return false;
    ssh_channel_send_eof(channel_.get());
    ssh_channel_close(channel_.get());
    farewell_ = Farewell::kClosingChannel;
    return false;
  }
  // The channel's end is on its way once libssh has handed it to the
  // socket; the socket's own queue is the gentle closer's to send.
  if (libsshHolds) return false;
  ssh_disconnect(session_.get());
  CloseConnectionGently(std::move(socket_), {});
  farewell_ = Farewell::kDone;
  return true;
}

int SshConnection::OnMessage(ssh_session, ssh_message message, void* self) {
  return static_cast<SshConnection*>(self)->HandleMessage(message);
}

// 0: answered here; 1: libssh gives its default answer, a refusal (for a
// service request, the acceptance the protocol demands).
int SshConnection::HandleMessage(ssh_message message) {
  switch (ssh_message_type(message)) {
    case SSH_REQUEST_AUTH:
      if (!IsAcceptedAuth(ssh_message_subtype(message))) return 1;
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

// The SSH layer of the SSH line, on libssh's server API: the server's host
// keys (SshServer) and one caller's connection (SshConnection). Nothing
// here blocks; the SSH transport drives it after each wake-up.
#pragma once

#include <libssh/libssh.h>
#include <libssh/server.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/unique_fd.h"
#include "platform/transports/ssh_host_keys.h"

namespace platform {

struct SshBindDeleter {
  void operator()(ssh_bind bind) const { ssh_bind_free(bind); }
};
struct SshSessionDeleter {
  void operator()(ssh_session session) const { ssh_free(session); }
};
struct SshChannelDeleter {
  void operator()(ssh_channel channel) const { ssh_channel_free(channel); }
};
struct SshEventDeleter {
  void operator()(ssh_event event) const { ssh_event_free(event); }
};
using SshBind = std::unique_ptr<std::remove_pointer_t<ssh_bind>, SshBindDeleter>;
using SshSession = std::unique_ptr<std::remove_pointer_t<ssh_session>, SshSessionDeleter>;
using SshChannel = std::unique_ptr<std::remove_pointer_t<ssh_channel>, SshChannelDeleter>;
using SshEvent = std::unique_ptr<std::remove_pointer_t<ssh_event>, SshEventDeleter>;

// The server side every connection is accepted with. It never listens
// itself: the line's listening socket is the modem's, handed on across
// restarts like the telnet one.
class SshServer {
 public:
  // FileError 57 when the keys cannot be taken.
  explicit SshServer(std::vector<SshKey> hostKeys);
  ssh_bind Get() const { return bind_.get(); }

 private:
  SshBind bind_;
};

// One caller's SSH connection. The client's user name and password are not
// the board's logon (that follows on the line, as on every line): any
// client is let in with "none", a password or keyboard-interactive, and all
// it is given is one interactive session with a terminal ("pty-req", then
// "shell"). Commands, subsystems, forwarding, X11 and agent requests are
// refused; nothing the client asks for is ever run.
class SshConnection {
 public:
  // Takes over an accepted connection; the handshake goes on in Service().
  SshConnection(const SshServer& server, UniqueFd socket);
  SshConnection(const SshConnection&) = delete;
  SshConnection& operator=(const SshConnection&) = delete;
  // Closes at once.
  ~SshConnection();

  // Moves the handshake, the client's requests and the transfers on.
  void Service();
  // The caller's terminal session is up: data flows both ways.
  bool Ready() const;
  // The connection closed or broke, or the caller ended the session (and
  // everything it sent has been read).
  bool Gone() const;

  // Takes as much as the channel's window allows; returns the count taken.
  std::size_t Write(std::string_view bytes);
  // Up to `size` bytes the caller sent; 0 when none are waiting.
  std::size_t Read(char* buffer, std::size_t size);
  // Bytes taken by Write (or the protocol's own) that have not left the
  // machine yet: in libssh's buffer or still unsent in the socket.
  bool OutputPending() const;
  // libssh holds output it has not handed to the socket yet.
  bool WritePending() const;
  std::size_t UnsentInSocket() const;
  // The connection's socket; -1 once it has closed.
  int Descriptor() const;

  // Ends the session once `owed` has been taken: the session's exit status
  // is sent, the channel is closed and the client left to close the connection.
  void BeginFarewell(std::string owed, int exitStatus);
  // Moves the farewell on; true once it is over (the client has closed, or
  // the farewell was given up).
  bool FarewellDone();

 private:
  enum class Farewell { kNone, kSending, kClosingChannel, kDone };

  static int OnMessage(ssh_session session, ssh_message message, void* self);
  int HandleMessage(ssh_message message);
  int HandleChannelRequest(ssh_message message);
  void Fail() { failed_ = true; }
  // The connection itself is closed or broken.
  bool Broken() const;

  SshSession session_;
  SshEvent event_;
  SshChannel channel_;
  bool keysExchanged_ = false;
  bool authenticated_ = false;
  bool terminal_ = false;
  bool shell_ = false;
  bool failed_ = false;

  Farewell farewell_ = Farewell::kNone;
  std::string owed_;
  int exitStatus_ = 0;
  Clock::TimePoint farewellDeadline_;
};

}  // namespace platform

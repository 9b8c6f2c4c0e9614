// The SSH transport: a connection is in its handshake (key exchange, the
// client's login, its request for a terminal session) until it has an
// interactive session with a terminal; the session then carries the call's
// bytes unchanged, with no telnet escaping.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/transports/ssh_session.h"
#include "platform/transports/tcp_transport.h"

namespace platform {

class SshTransport : public TcpTransport {
 public:
  // A connection that has no terminal session by then is let go.
  static constexpr std::chrono::milliseconds kHandshakeLimit{10000};

  // The host keys live in the current directory, the board's data
  // directory. FileError 57 when the line cannot be opened.
  SshTransport(const LineTarget& target, int portIndex);
  std::chrono::milliseconds HandshakeLimit() const override { return kHandshakeLimit; }

 protected:
  std::unique_ptr<Connection> Wrap(UniqueFd socket, CallerAddress address) override;

 private:
  SshServer server_;
};

class SshCallConnection : public Connection {
 public:
  SshCallConnection(const SshServer& server, UniqueFd socket, CallerAddress address);

  Stage CurrentStage() const override;
  void PrepareWait(WaitSet& waits, bool wantInput) override;
  void Service(const WaitSet& ready, bool wantInput) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  void Write(std::string_view bytes) override;
  std::size_t Queued() const override { return queued_.size(); }
  unsigned long long Delivered() const override { return delivered_; }
  std::size_t Unsent() const override;
  void BeginClose(std::string lastWords, int exitStatus) override;
  bool Done() override;
  void Abandon() override;

 private:
  void Flush();

  std::unique_ptr<SshConnection> session_;
  std::string queued_;  // for the caller, not yet taken by the channel
  unsigned long long delivered_ = 0;
  bool closing_ = false;
};

}  // namespace platform

// The rlogin transport (RFC 1282): a connection is in its handshake until
// the client's opening has come; the board then acknowledges it, asks for
// the window size, and the call's bytes pass unchanged, with the client's
// window-size messages taken out (rlogin_codec.h).
#pragma once

#include <chrono>
#include <memory>

#include "platform/transports/rlogin_codec.h"
#include "platform/transports/tcp_transport.h"

namespace platform {

class RloginTransport : public TcpTransport {
 public:
  // A connection that has not sent its opening by then is let go.
  static constexpr std::chrono::milliseconds kHandshakeLimit{10000};

  // With `byTerminal` the terminal type in the opening picks the call's
  // character set (TerminalSpeaksUtf8).
  RloginTransport(const LineTarget& target, int portIndex, bool byTerminal)
      : TcpTransport(target, portIndex), byTerminal_(byTerminal) {}
  std::chrono::milliseconds HandshakeLimit() const override { return kHandshakeLimit; }

 protected:
  std::unique_ptr<Connection> Wrap(UniqueFd socket, CallerAddress address) override;

 private:
  bool byTerminal_;
};

class RloginConnection : public StreamConnection {
 public:
  RloginConnection(UniqueFd socket, CallerAddress address, bool byTerminal)
      : StreamConnection(std::move(socket), std::move(address)), byTerminal_(byTerminal) {}

  Stage CurrentStage() const override;
  // Asks the client for its window size (the urgent byte).
  void BeginCall() override;
  std::unique_ptr<CharacterTranslation> ChosenTranslation() override;

 protected:
  std::string Decode(std::string_view bytes) override;
  bool Refused() const override { return codec_.Refused(); }

 private:
  RloginCodec codec_;
  bool byTerminal_;
};

}  // namespace platform

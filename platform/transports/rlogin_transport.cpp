/*
 * Joins RloginCodec to a socket connection: received bytes pass through the codec, whose answer is
 * queued for the client. The connection counts as a call only once the opening is complete, and
 * the terminal type read from it can then select UTF-8.
 */
#include "platform/transports/rlogin_transport.h"

#include <sys/socket.h>

#include "platform/transports/utf8_translation.h"

namespace platform {

std::unique_ptr<Connection> RloginTransport::Wrap(UniqueFd socket, CallerAddress address) {
  return std::make_unique<RloginConnection>(std::move(socket), std::move(address), byTerminal_);
}

Connection::Stage RloginConnection::CurrentStage() const {
  if (!Connected()) return Stage::kGone;
  return codec_.HandshakeDone() ? Stage::kCall : Stage::kHandshake;
}

std::string RloginConnection::Decode(std::string_view bytes) {
  std::string data = codec_.Decode(bytes);
  // The acknowledgement goes first, before a BUSY or the call's first byte.
  Queue(codec_.TakeOutput());
  return data;
}

void RloginConnection::BeginCall() {
  Flush();
  // The request bypasses the queue, so it would overtake bytes still waiting there, the
  // acknowledgement among them. If Flush leaves any, no request is sent.
  if (Connected() && Queued() == 0) {
    send(Socket(), &RloginCodec::kWindowRequest, 1, MSG_OOB | MSG_NOSIGNAL);
  }
}

std::unique_ptr<CharacterTranslation> RloginConnection::ChosenTranslation() {
  if (!byTerminal_ || !TerminalSpeaksUtf8(codec_.Opening().terminalType)) return nullptr;
  return std::make_unique<Utf8Translation>();
}

}  // namespace platform

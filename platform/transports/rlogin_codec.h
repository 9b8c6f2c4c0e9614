// The server side of an rlogin connection (RFC 1282) as a pure state
// machine: the client's opening "\0client-user\0server-user\0terminal/speed\0"
// is read and answered with one "\0"; after it, the client's window-size
// messages (0xFF 0xFF 's' 's' and four 16-bit sizes, sent once the server
// has asked with the urgent byte 0x80) are taken out of the data; the
// sizes may come in a later read than the magic, the magic itself comes
// whole. The board's bytes go to the client unchanged: rlogin has no
// escaping.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class RloginCodec {
 public:
  // The urgent (out-of-band) byte that asks the client for its window size.
  static constexpr char kWindowRequest = '\x80';
  // A handshake longer than this is no rlogin client's.
  static constexpr std::size_t kHandshakeLimit = 1024;

  struct Handshake {
    std::string clientUser;
    std::string serverUser;
    std::string terminalType;  // "xterm-256color" of "xterm-256color/38400"
  };

  // Bytes from the client in, its call data out (nothing before the
  // handshake is complete). The acknowledgement is queued for TakeOutput.
  std::string Decode(std::string_view fromClient);
  // The acknowledgement, once the handshake is complete.
  std::string TakeOutput();

  bool HandshakeDone() const { return stage_ == Stage::kData; }
  // The client sent what no rlogin client sends (no leading NUL, an
  // overlong handshake): the connection is to be dropped.
  bool Refused() const { return stage_ == Stage::kRefused; }
  const Handshake& Opening() const { return opening_; }

 private:
  enum class Stage { kOpening, kData, kRefused };
  void TakeOpening(char c);
  void TakeData(char c, std::string& out);

  Stage stage_ = Stage::kOpening;
  std::string opening_bytes_;
  Handshake opening_;
  std::string output_;
  std::string held_;  // the start of what may be a window-size message
};

}  // namespace platform

// The built-in modem's line: the Hayes state machine in front of a
// listening socket, answering telnet, plain TCP or rlogin connections. An
// rlogin connection is a call once its handshake is read. With a UTF-8
// character set the call's bytes are translated (utf8_translation.h).
// Non-blocking throughout; the board's polls wake on a new connection or a
// caller's key.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/hayes_modem.h"
#include "platform/line.h"
#include "platform/receive_buffer.h"
#include "platform/line_target.h"
#include "platform/rlogin_codec.h"
#include "platform/telnet_codec.h"
#include "platform/unique_fd.h"
#include "platform/utf8_translation.h"

namespace platform {

class ModemLine : public Line {
 public:
  // A caller that takes no data at all for this long while output waits
  // for it counts as gone, so that a stalled peer cannot wedge the board.
  static constexpr std::chrono::milliseconds kStallLimit{60000};
  // An rlogin connection that has not sent its handshake by then is let go.
  static constexpr std::chrono::milliseconds kHandshakeLimit{10000};
  // Handshakes under way at once; a connection beyond them is closed.
  static constexpr std::size_t kMaxHandshakes = 8;

  // `portIndex` (0: COM1) picks a listening socket passed in without a name.
  ModemLine(const LineTarget& target, int portIndex, long portBaud,
            std::chrono::milliseconds stallLimit = kStallLimit);
  ModemLine(const ModemLine&) = delete;
  ModemLine& operator=(const ModemLine&) = delete;
  // Data-terminal-ready drops: the call is hung up. The listening socket stays.
  ~ModemLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override;
  int ReadByte() override;
  std::string ReadAvailable(std::size_t limit) override;
  bool CarrierDetect() override;
  bool TransmitterEmpty() override;
  std::vector<int> WaitDescriptors() override;
  void Service() override;
  // Nothing to set back: the call stays as it is.
  void Reopen(const formats::PortSettings& settings) override;
  void PauseTranslation(bool paused) override;

 private:
  using SteadyClock = std::chrono::steady_clock;
  struct Handshake {
    UniqueFd connection;
    RloginCodec codec;
    SteadyClock::time_point deadline;
  };

  void AcceptConnections();
  void AdvanceHandshakes();
  void Answer(UniqueFd incoming, std::optional<RloginCodec> rlogin);
  std::string FromCaller(std::string_view bytes);
  void EndCall();
  void ReadConnection();
  void FlushConnection();
  void WatchForStall();
  void CollectModemOutput();
  void DropConnection();
  std::size_t UnsentBytes() const;

  LineTarget::Kind kind_;
  LineTarget::Charset charset_;
  int listener_;
  std::chrono::milliseconds stallLimit_;
  SteadyClock::time_point epoch_ = SteadyClock::now();
  HayesModem modem_;

  UniqueFd connection_;
  std::vector<Handshake> handshakes_;
  std::optional<TelnetCodec> codec_;
  std::optional<RloginCodec> rlogin_;
  std::optional<Utf8Translation> translation_;  // the call's, when it has one
  bool translationPaused_ = false;
  std::string outgoing_;        // for the connection, not yet taken by the socket
  unsigned long long handedToSocket_ = 0;
  unsigned long long lastDelivered_ = 0;
  SteadyClock::time_point lastProgress_;

  ReceiveBuffer received_;  // for the board
};

}  // namespace platform

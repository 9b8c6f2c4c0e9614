// The built-in modem's line: the Hayes state machine in front of a
// listening socket, answering telnet or plain TCP connections. Non-blocking
// throughout; the board's polls wake on a new connection or a caller's key.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/first_byte_wait.h"
#include "platform/hayes_modem.h"
#include "platform/line.h"
#include "platform/receive_buffer.h"
#include "platform/line_target.h"
#include "platform/telnet_codec.h"
#include "platform/unique_fd.h"

namespace platform {

class ModemLine : public Line {
 public:
  // A caller that takes no data at all for this long while output waits
  // for it counts as gone, so that a stalled peer cannot wedge the board.
  static constexpr std::chrono::milliseconds kStallLimit{60000};

  // `portIndex` (0: COM1) picks a listening socket passed in without a name.
  // `silence`: how long a connected caller has to send his first byte (0: no wait).
  ModemLine(const LineTarget& target, int portIndex, long portBaud,
            std::chrono::milliseconds stallLimit = kStallLimit,
            std::chrono::seconds silence = std::chrono::seconds(0));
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

 private:
  using SteadyClock = std::chrono::steady_clock;

  void AcceptConnections();
  void ReadConnection();
  void FlushConnection();
  void WatchForStall();
  void WatchForSilence();
  void CollectModemOutput();
  void DropConnection();
  std::size_t UnsentBytes() const;

  bool telnet_;
  int listener_;
  std::chrono::milliseconds stallLimit_;
  SteadyClock::time_point epoch_ = SteadyClock::now();
  HayesModem modem_;
  FirstByteWait firstByte_;

  UniqueFd connection_;
  std::optional<TelnetCodec> codec_;
  std::string outgoing_;        // for the connection, not yet taken by the socket
  unsigned long long handedToSocket_ = 0;
  unsigned long long lastDelivered_ = 0;
  SteadyClock::time_point lastProgress_;

  ReceiveBuffer received_;  // for the board
};

}  // namespace platform

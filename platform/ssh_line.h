// The built-in modem's SSH line: the Hayes state machine in front of a
// listening socket, answering SSH connections. A connection becomes a call
// (rings, then connects) once its handshake has given it a terminal session;
// the session carries the bytes unchanged, with no telnet escaping. The
// listening socket is the modem's, handed on across restarts; a call's SSH
// session is not, as every call ends before the restart.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/hayes_modem.h"
#include "platform/line.h"
#include "platform/receive_buffer.h"
#include "platform/line_target.h"
#include "platform/ssh_session.h"

namespace platform {

class SshLine : public Line {
 public:
  // A caller that takes no data at all for this long while output waits
  // for it counts as gone, so that a stalled peer cannot wedge the board.
  static constexpr std::chrono::milliseconds kStallLimit{60000};
  // A connection that has no terminal session by then is let go: a client
  // that never finishes its handshake holds nothing up.
  static constexpr std::chrono::milliseconds kHandshakeLimit{10000};
  // Handshakes under way at once; a connection beyond them is closed.
  static constexpr std::size_t kMaxHandshakes = 8;

  // `portIndex` (0: COM1) picks a listening socket passed in without a
  // name; the host keys live in the current directory, the board's data
  // directory. FileError 57 when the line cannot be opened.
  SshLine(const LineTarget& target, int portIndex, long portBaud);
  SshLine(const SshLine&) = delete;
  SshLine& operator=(const SshLine&) = delete;
  // Data-terminal-ready drops: the call is hung up. The listening socket stays.
  ~SshLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override;
  int ReadByte() override;
  // Everything waiting at once: one service, not one a byte.
  std::string ReadAvailable(std::size_t limit) override;
  bool CarrierDetect() override;
  bool TransmitterEmpty() override;
  std::vector<int> WaitDescriptors() override;
  void Service() override;

 private:
  using SteadyClock = std::chrono::steady_clock;
  struct Handshake {
    std::unique_ptr<SshConnection> connection;
    SteadyClock::time_point deadline;
  };

  void AcceptConnections();
  void AdvanceHandshakes();
  void Answer(std::unique_ptr<SshConnection> connection);
  void ReadConnection();
  void FlushConnection();
  void WatchForStall();
  void CollectModemOutput();
  void DropConnection();
  void SayGoodbye(std::unique_ptr<SshConnection> connection, std::string owed);
  void AdvanceFarewells();
  void FinishFarewells(std::chrono::milliseconds limit);

  int listener_;
  SshServer server_;
  SteadyClock::time_point epoch_ = SteadyClock::now();
  HayesModem modem_;

  std::vector<Handshake> handshakes_;
  std::list<std::unique_ptr<SshConnection>> farewells_;  // BUSY callers, hung-up calls

  std::unique_ptr<SshConnection> connection_;  // the call
  std::string outgoing_;  // for the caller, not yet taken by the channel
  unsigned long long handedToChannel_ = 0;
  unsigned long long lastHanded_ = 0;
  std::size_t lastUnsent_ = 0;
  SteadyClock::time_point lastProgress_;

  ReceiveBuffer received_;  // for the board
};

}  // namespace platform

// The built-in Hayes-compatible modem as a pure state machine: it is told
// what the board writes, what the caller's connection does and how time
// passes, and gathers what the board, the caller and the connection must be
// given. No I/O of its own (the front end is ModemLine).
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class HayesModem {
 public:
  using Millis = std::chrono::milliseconds;
  enum class Verdict { kRing, kBusy };

  // Told to a connection that finds the line busy, before it is closed.
  static constexpr std::string_view kBusyText = "BUSY\r\n";
  // Told to the caller when the board hangs up (data-terminal-ready drops).
  static constexpr std::string_view kHangUpText = "\r\nNO CARRIER\r\n";
  static constexpr Millis kRingInterval{1000};

  // `portBaud` is the speed the board opened the port with; the connect
  // result reports it, as a modem locked to the port speed does.
  explicit HayesModem(long portBaud);

  // Time passing: rings and answers fall due. `now` never goes back.
  void AdvanceTo(Millis now);
  // When the next ring or answer falls due (none: nothing is timed).
  std::optional<Millis> NextEvent() const {
    if (call_ != Call::kRinging) return std::nullopt;
    return nextRing_;
  }

  // Bytes the board writes: AT command lines in command mode (processed
  // at once, so their echo and result are there before this returns), data
  // for the caller during a call.
  void BoardWrite(std::string_view bytes);
  // The board closes the port: the modem hangs up whatever connection it has.
  void PortClosed();

  // A new connection. kRing: it is the call now (ringing, then answered by
  // auto-answer or ATA). kBusy: tell it kBusyText and close it.
  Verdict IncomingConnection();
  // Bytes from the caller's connection; dropped until the call connects.
  void CallerData(std::string_view bytes);
  // The caller's connection closed (or was given up).
  void CallerClosed();

  // A call is connected (data mode).
  bool Online() const { return call_ == Call::kOnline; }
  // The modem holds a connection (ringing or online).
  bool HasConnection() const { return call_ != Call::kNone; }
  // What the carrier-detect line shows: the carrier with &C1, always on with &C0.
  bool CarrierDetect() const { return !followCarrier_ || Online(); }

  // What has gathered since the last take: bytes for the board's receive
  // buffer, bytes for the caller, and whether the connection must be closed
  // (after the caller's bytes have been sent).
  std::string TakeForBoard();
  std::string TakeForCaller();
  bool TakeHangUp();

 private:
  enum class Call { kNone, kRinging, kOnline };
  enum class Result { kNone, kOk, kConnect, kRing, kNoCarrier, kError };

  void CommandByte(char byte);
  void ExecuteCommandLine(const std::string& line);
  Result ExecuteCommands(std::string_view commands);
  void RestoreDefaults();
  void Ring();
  void Connect();
  void Report(Result result);
  void RefuseRingingCaller();

  long portBaud_;
  Millis now_{0};
  Call call_ = Call::kNone;
  int rings_ = 0;
  Millis nextRing_{0};
  bool offHook_ = false;

  bool echo_ = true;
  bool verbose_ = true;
  bool quiet_ = false;
  bool followCarrier_ = true;
  std::array<int, 256> registers_{};

  std::string commandLine_;
  bool commandOverflow_ = false;

  std::string forBoard_;
  std::string forCaller_;
  bool hangUp_ = false;
};

}  // namespace platform

// The built-in modem's line: the Hayes state machine over a call transport
// (telnet, raw TCP, SSH and whatever plugs in through transport.h). It owns
// everything a modem does whatever carries the call: rings, BUSY, carrier,
// the stall watch, and which connections are let in at all.
//
// A connection goes: accepted (only when the listener polls readable) ->
// judged (Admit: the gate, line_gate.h, then the handshake bound) -> its handshake, if the transport has one, within the
// transport's limit -> answered (Answer): it rings and becomes the call, or
// hears BUSY when the line is off hook or a call is up.
//
// Bounds: at most Limits::handshakesPerAddress unfinished handshakes from
// one address (more are refused and reported); at most Limits::handshakes
// unfinished in all and Limits::closing connections being told BUSY or good-bye
// at once: beyond those the line accepts nothing more for the moment, and
// further callers wait in the listening socket's queue and hear BUSY in turn.
#pragma once

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/line.h"
#include "platform/core/receive_buffer.h"
#include "platform/line/first_byte_wait.h"
#include "platform/line/hayes_modem.h"
#include "platform/line/transport.h"

namespace platform {

class ModemLine : public Line {
 public:
  struct Limits {
    // A caller that takes no data at all for this long while output waits
    // for it counts as gone, so that a stalled peer cannot wedge the board;
    // so does one that takes less than kCallerQueueLimit in this time while
    // more than that waits for it.
    std::chrono::milliseconds stall{60000};
    std::size_t handshakesPerAddress = 8;
    std::size_t handshakes = 64;
    std::size_t closing = 64;
    // How long a connected caller has to send his first byte (0: no wait).
    std::chrono::seconds silence{0};
  };

  ModemLine(std::unique_ptr<Transport> transport, long portBaud, Limits limits);
  ModemLine(std::unique_ptr<Transport> transport, long portBaud)
      : ModemLine(std::move(transport), portBaud, Limits{}) {}
  ModemLine(const ModemLine&) = delete;
  ModemLine& operator=(const ModemLine&) = delete;
  // Data-terminal-ready drops: the call is hung up. The listening socket stays.
  ~ModemLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override { return received_.Size(); }
  int ReadByte() override { return received_.TakeByte(); }
  std::string ReadAvailable(std::size_t limit) override { return received_.Take(limit); }
  bool CarrierDetect() override { return modem_.CarrierDetect(); }
  bool TransmitterEmpty() override;
  void PrepareWait(WaitSet& waits) override;
  void Service(const WaitSet& ready) override;
  void ProgramHasLine(bool hasLine) override { programHasLine_ = hasLine; }

  // Call data passes through `translation` (none: unchanged).
  void SetTranslation(std::unique_ptr<CharacterTranslation> translation) { translation_ = std::move(translation); }
  int ListenDescriptor() const { return transport_->ListenDescriptor(); }

 private:
  struct Handshake {
    std::unique_ptr<Connection> connection;
    Clock::TimePoint deadline;
  };

  bool AtCapacity() const;
  void AcceptConnections();
  // The one place where an accepted connection is judged, before its
  // handshake and before it may ring; false: it is refused (and reported).
  bool Admit(const Connection& connection) const;
  void AdvanceHandshakes(const WaitSet& ready, Clock::TimePoint now);
  // A connection ready for a call rings, or hears BUSY as on a telephone.
  void Answer(std::unique_ptr<Connection> connection);
  void ReadCall();
  void WatchForStall(Clock::TimePoint now);
  bool WatchOverLimit(Clock::TimePoint now);
  void WatchForSilence(Clock::TimePoint now);
  void CollectModemOutput();
  void DropCall();
  void Close(std::unique_ptr<Connection> connection, std::string lastWords, int exitStatus);
  void FinishClosing(std::chrono::milliseconds limit);
  CharacterTranslation* CallTranslation() const {
    return callTranslation_ ? callTranslation_.get() : translation_.get();
  }
  bool Translating() const { return CallTranslation() != nullptr && !programHasLine_; }

  std::unique_ptr<Transport> transport_;
  Limits limits_;
  Clock::TimePoint epoch_;
  HayesModem modem_;
  FirstByteWait firstByte_;

  std::vector<Handshake> handshakes_;
  std::list<std::unique_ptr<Connection>> closing_;  // BUSY callers, hung-up calls

  std::unique_ptr<Connection> call_;
  // The stall watch: when the caller last took data, and what was seen then.
  bool watching_ = false;
  Clock::TimePoint lastProgress_;
  unsigned long long lastDelivered_ = 0;
  std::size_t lastUnsent_ = 0;
  // Since when more than kCallerQueueLimit waits, and what had been taken then.
  bool over_ = false;
  Clock::TimePoint overSince_;
  unsigned long long deliveredWhenOver_ = 0;
  // The board waits for the transmitter: the socket's queue has no event
  // of its own, so the next wait is short.
  bool drainAsked_ = false;
  bool draining_ = false;
  unsigned long long deliveredWhenEmpty_ = 0;

  std::unique_ptr<CharacterTranslation> translation_;
  std::unique_ptr<CharacterTranslation> callTranslation_;  // the caller's choice
  bool programHasLine_ = false;
  ReceiveBuffer received_;  // for the board
};

}  // namespace platform

// Call transports under the built-in modem. A transport listens and
// accepts; each accepted Connection moves the caller's bytes and reports
// the caller's address and its unsent output. Everything a modem does (the
// Hayes state, rings, BUSY, carrier, the stall watch, judging who may ring)
// is the modem line's (modem_line.h), the same over every transport.
//
// How a transport plugs in:
//  - Derive from Connection. A connection that must talk before it is a
//    call (a key exchange, a login handshake, an HTTP upgrade) stays in
//    Stage::kHandshake until the call can start; the modem line gives up on
//    it (Abandon) after the transport's HandshakeLimit() and limits how many
//    may be unfinished at once from one address. One that is done without
//    becoming a call (a web page served) closes itself gently and reports
//    Stage::kGone. Read and Write carry call data only, after the handshake.
//  - Derive from Transport (usually from TcpTransport in tcp_transport.h,
//    which owns the listening socket): Wrap() makes a Connection of an
//    accepted socket.
//  - Give the line kind a name in line_target.h and make the transport in
//    OpenLine (line.cpp).
// Nothing here blocks: the modem line asks each connection what to wait
// for and services it after each wake-up of the main loop.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/wait_set.h"

namespace platform {

// Output queued for a caller beyond this stops the reading of his
// connection (his requests' answers included), so that what waits for a
// caller stays bounded however he floods; a caller who takes less than this
// in a stall limit while over it counts as gone.
inline constexpr std::size_t kCallerQueueLimit = 64 * 1024;

// Where a connection comes from: "203.0.113.7", "2001:db8::5"; an IPv6
// socket's IPv4-mapped address (::ffff:a.b.c.d) is given as IPv4.
struct CallerAddress {
  std::string text;
  bool ipv6 = false;
  bool operator==(const CallerAddress&) const = default;
};
// The peer of a connected socket ("" when it has none).
CallerAddress PeerAddress(int fd);

// Byte translation between the board's code page and the caller's
// terminal, applied to call data only and paused while a program talks to
// the caller itself (its bytes pass unchanged).
class CharacterTranslation {
 public:
  virtual ~CharacterTranslation() = default;
  virtual std::string ToCaller(std::string_view boardBytes) = 0;
  virtual std::string FromCaller(std::string_view callerBytes) = 0;
};

class Connection {
 public:
  enum class Stage { kHandshake, kCall, kGone };

  explicit Connection(CallerAddress address) : address_(std::move(address)) {}
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const CallerAddress& Address() const { return address_; }
  virtual Stage CurrentStage() const = 0;
  // The connection is the call now (it rings): a transport that greets its
  // callers does so from here, so that a busy line's callers hear BUSY alone.
  virtual void BeginCall() {}
  // The translation the caller's handshake asked for (rlogin's terminal
  // type, where the sysop lets it choose): it is the call's, instead of the
  // line's. Null: the line's own.
  virtual std::unique_ptr<CharacterTranslation> ChosenTranslation() { return nullptr; }

  // What to wait for before the next Service. `wantInput` is false while
  // the board has enough of the caller's bytes waiting already.
  virtual void PrepareWait(WaitSet& waits, bool wantInput) = 0;
  // Moves the handshake and the transfers on after a wake-up.
  virtual void Service(const WaitSet& ready, bool wantInput) = 0;

  // Call data the caller sent, up to `size` bytes; 0 when none is waiting.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // Queues call data for the caller and sends what the connection takes now.
  virtual void Write(std::string_view bytes) = 0;
  // Bytes queued here that the connection has not taken yet (no system call).
  virtual std::size_t Queued() const = 0;
  // Bytes handed on so far (a counter that only grows): progress of a slow caller.
  virtual unsigned long long Delivered() const = 0;
  // Bytes taken but still in the machine (queued, or unsent in the socket).
  // Asks the socket: only while waiting for the transmitter.
  virtual std::size_t Unsent() const = 0;

  // Ends the connection gently: `lastWords` are sent (the call's last
  // output, or "BUSY"), then the session is ended with `exitStatus` where
  // the transport has one, and the descriptor closed once the caller has
  // closed too or after a few seconds. Done() tells when that is over.
  virtual void BeginClose(std::string lastWords, int exitStatus) = 0;
  virtual bool Done() = 0;
  // Drops the connection at once, throwing away what is unsent.
  virtual void Abandon() = 0;

 private:
  CallerAddress address_;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // The listening socket; readable when a connection waits to be accepted.
  virtual int ListenDescriptor() const = 0;
  // Takes one waiting connection; null when none is waiting.
  virtual std::unique_ptr<Connection> Accept() = 0;
  // How long a connection may stay in its handshake (0: it has none).
  virtual std::chrono::milliseconds HandshakeLimit() const { return std::chrono::milliseconds(0); }
};

}  // namespace platform

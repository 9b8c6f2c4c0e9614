// The transports on a plain TCP connection: raw (bytes as they are) and
// telnet (libtelnet: negotiation kept out of the data both ways, 0xFF
// doubled). TcpTransport owns the listening socket and is the base of
// every transport that accepts TCP connections.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/line_target.h"
#include "platform/core/receive_buffer.h"
#include "platform/core/unique_fd.h"
#include "platform/line/transport.h"
#include "platform/transports/output_queue.h"
#include "platform/transports/send_queue_watch.h"
#include "platform/transports/telnet_codec.h"

namespace platform {

class TcpTransport : public Transport {
 public:
  // `portIndex` (0: COM1) picks a listening socket passed in without a name.
  // FileError 57 when the socket cannot be had.
  TcpTransport(const LineTarget& target, int portIndex);
  int ListenDescriptor() const override { return listener_; }
  std::unique_ptr<Connection> Accept() override;

 protected:
  // Makes the transport's connection of an accepted socket.
  virtual std::unique_ptr<Connection> Wrap(UniqueFd socket, CallerAddress address) = 0;

 private:
  int listener_;
};

class RawTransport : public TcpTransport {
 public:
  using TcpTransport::TcpTransport;

 protected:
  std::unique_ptr<Connection> Wrap(UniqueFd socket, CallerAddress address) override;
};

class TelnetTransport : public TcpTransport {
 public:
  using TcpTransport::TcpTransport;

 protected:
  std::unique_ptr<Connection> Wrap(UniqueFd socket, CallerAddress address) override;
};

// A call on a TCP socket. Reading stops while more than kCallerQueueLimit
// bytes wait to be taken by the socket; the wait then watches for room (or
// for the socket's failure) alone.
class StreamConnection : public Connection {
 public:
  StreamConnection(UniqueFd socket, CallerAddress address);
  ~StreamConnection() override;

  Stage CurrentStage() const override { return socket_.Valid() ? Stage::kCall : Stage::kGone; }
  void PrepareWait(WaitSet& waits, bool wantInput) override;
  void Service(const WaitSet& ready, bool wantInput) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  void Write(std::string_view bytes) override;
  std::size_t Queued() const override { return queued_.Size(); }
  unsigned long long Delivered() const override { return queued_.Delivered(); }
  std::size_t Unsent() override;
  void WatchTransmitter(WaitSet& waits) override;
  void BeginClose(std::string lastWords, int exitStatus) override;
  bool Done() override { return true; }
  void Abandon() override;

 protected:
  // The caller's bytes as call data; answers to its commands go to Queue().
  virtual std::string Decode(std::string_view bytes) { return std::string(bytes); }
  // Call data as bytes for the socket.
  virtual std::string Encode(std::string_view data) { return std::string(data); }
  // The caller sent what ends the call.
  virtual bool Refused() const { return false; }
  // The socket's last bytes: the last words, and a close of the
  // transport's own where it has one.
  virtual std::string Farewell(std::string_view lastWords) { return Encode(lastWords); }
  void Queue(std::string_view bytes) { queued_.Append(bytes); }
  // Call data decoded outside a read (bytes a codec held back).
  void Deliver(std::string_view data) { decoded_.Append(data); }
  void Flush();
  bool Connected() const { return socket_.Valid(); }
  int Socket() const { return socket_.Get(); }

 private:
  bool TakesInput(bool wantInput) const;
  void ReadSocket();
  void Lose();

  UniqueFd socket_;
  OutputQueue queued_;  // for the caller, not yet taken by the socket
  ReceiveBuffer decoded_;
  SendQueueWatch transmitter_;
};

class TelnetConnection : public StreamConnection {
 public:
  TelnetConnection(UniqueFd socket, CallerAddress address);
  // Offers character-at-a-time mode and binary.
  void BeginCall() override;

 protected:
  std::string Decode(std::string_view bytes) override;
  std::string Encode(std::string_view data) override;
  bool Refused() const override { return codec_.Refused(); }

 private:
  TelnetCodec codec_;
  std::string offer_;
};

}  // namespace platform

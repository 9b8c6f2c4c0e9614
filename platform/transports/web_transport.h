// The web transport: one HTTP port that serves the terminal page
// (web_assets.h) and takes the call over a WebSocket from it. libwebsockets
// serves the page and answers the WebSocket's upgrade, on the board's own
// waits: the transport accepts and hands each socket to the library; the
// sockets go into the main loop's wait set, and after a wake-up the library
// does its work on each socket found ready, without a poll of its own. Every
// accepted socket is a connection in its handshake while it is plain HTTP
// (page loads are never calls, and the gate does not count them); one that
// upgrades to the page's WebSocket is a call, and rings or hears BUSY as any
// call. Only a WebSocket from the board's own page upgrades: its Origin
// names the host the request was sent to, or is one of `origins` (GATE.CFG);
// a request without an Origin comes from no page, and is let through.
// Once upgraded, the socket is the call's: its frames are the WebSocket
// codec's (websocket_codec.h), which holds the caller to the protocol's
// rules for a client as the library does not. The page's terminal speaks
// UTF-8, so the web line always translates.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/line_target.h"
#include "platform/line/transport.h"
#include "platform/transports/tcp_transport.h"
#include "platform/transports/websocket_codec.h"

struct lws;
struct lws_context;
struct lws_vhost;

namespace platform {

class WebConnection;

class WebTransport : public Transport {
 public:
  // A page load's connection is let go after this; the page's call has
  // upgraded long before.
  static constexpr std::chrono::milliseconds kHandshakeLimit{10000};

  // `portIndex` (0: COM1) picks a listening socket passed in without a
  // name. FileError 57 when the line cannot be opened.
  WebTransport(const LineTarget& target, int portIndex, std::vector<std::string> origins = {});
  WebTransport(const WebTransport&) = delete;
  WebTransport& operator=(const WebTransport&) = delete;
  ~WebTransport() override;

  int ListenDescriptor() const override { return listener_; }
  std::unique_ptr<Connection> Accept() override;
  std::chrono::milliseconds HandshakeLimit() const override { return kHandshakeLimit; }
  bool CallsAfterHandshakeOnly() const override { return true; }

  // For the connections: the library's work on a socket found ready.
  void ServiceDescriptor(int fd, short events, short revents);
  void Forget(lws* wsi) { connections_.erase(wsi); }

  // The library's callback.
  int OnEvent(lws* wsi, int reason, void* in, std::size_t len);

 private:
  bool FromOwnPage(lws* wsi) const;

  int listener_;
  std::vector<std::string> origins_;
  lws_context* context_ = nullptr;
  lws_vhost* vhost_ = nullptr;
  std::map<lws*, WebConnection*> connections_;  // adopted sockets and their connections
};

// The call on an upgraded socket: WebSocket frames both ways.
class WebSocketCall : public StreamConnection {
 public:
  using StreamConnection::StreamConnection;

 protected:
  std::string Decode(std::string_view bytes) override;
  std::string Encode(std::string_view data) override { return codec_.Encode(data); }
  bool Refused() const override { return codec_.Ended(); }
  // The last words, then a close whose reason the page shows ("BUSY" or
  // "NO CARRIER").
  std::string Farewell(std::string_view lastWords) override;

 private:
  WebSocketCodec codec_;
};

// A connection to the web port: HTTP with the library until it upgrades,
// then the WebSocketCall it became.
class WebConnection : public Connection {
 public:
  WebConnection(WebTransport& transport, lws* wsi, CallerAddress address);
  ~WebConnection() override;

  Stage CurrentStage() const override;
  void PrepareWait(WaitSet& waits, bool wantInput) override;
  void Service(const WaitSet& ready, bool wantInput) override;
  std::size_t Read(char* buffer, std::size_t size) override { return call_ ? call_->Read(buffer, size) : 0; }
  void Write(std::string_view bytes) override;
  std::size_t Queued() const override { return call_ ? call_->Queued() : 0; }
  unsigned long long Delivered() const override { return call_ ? call_->Delivered() : 0; }
  std::size_t Unsent() override { return call_ ? call_->Unsent() : 0; }
  void WatchTransmitter(WaitSet& waits) override;
  void BeginClose(std::string lastWords, int exitStatus) override;
  bool Done() override { return wsi_ == nullptr && (!call_ || call_->Done()); }
  void Abandon() override;

  // The library's events for this connection.
  int ServePage(std::string_view uri);
  int SendPage();
  // The upgrade is answered: the socket becomes the call's. Nonzero: the
  // library lets go of its connection.
  int Upgraded();
  void Gone() { wsi_ = nullptr; }

 private:
  WebTransport& transport_;
  lws* wsi_;  // the library's connection, while it has one
  short watched_ = 0;  // the events the last wait asked for
  std::string_view page_;  // the rest of the page being sent
  std::unique_ptr<WebSocketCall> call_;
};

}  // namespace platform

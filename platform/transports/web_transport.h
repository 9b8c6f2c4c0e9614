// The web transport: one HTTP port that serves the terminal page
// (web_assets.h) and takes the call over a WebSocket from it, with
// libwebsockets on the board's own waits: the transport accepts and hands
// each socket to the library; the sockets go into the main loop's wait set
// (for input, and for output while some waits), and after a wake-up the
// library looks at them without waiting and does its work. Every accepted socket is a connection in its handshake
// while it is plain HTTP (page loads are never calls); one that upgrades to
// the page's WebSocket is a call, and rings or hears BUSY as any call. The
// page's terminal speaks UTF-8, so the web line always translates.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/line_target.h"
#include "platform/core/receive_buffer.h"
#include "platform/line/transport.h"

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
  WebTransport(const LineTarget& target, int portIndex);
  WebTransport(const WebTransport&) = delete;
  WebTransport& operator=(const WebTransport&) = delete;
  ~WebTransport() override;

  int ListenDescriptor() const override { return listener_; }
  std::unique_ptr<Connection> Accept() override;
  std::chrono::milliseconds HandshakeLimit() const override { return kHandshakeLimit; }

  // For the connections: the library's work after a wake-up.
  void ServiceLibrary();
  void Forget(lws* wsi) { connections_.erase(wsi); }

  // The library's callback.
  int OnEvent(lws* wsi, int reason, void* in, std::size_t len);

 private:
  int listener_;
  lws_context* context_ = nullptr;
  lws_vhost* vhost_ = nullptr;
  std::map<lws*, WebConnection*> connections_;  // adopted sockets and their connections
};

class WebConnection : public Connection {
 public:
  WebConnection(WebTransport& transport, lws* wsi, CallerAddress address);
  ~WebConnection() override;

  Stage CurrentStage() const override { return stage_; }
  void PrepareWait(WaitSet& waits, bool wantInput) override;
  void Service(const WaitSet& ready, bool wantInput) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  void Write(std::string_view bytes) override;
  std::size_t Queued() const override { return queued_.size(); }
  unsigned long long Delivered() const override { return delivered_; }
  std::size_t Unsent() const override;
  // The last words, then a close whose reason the page shows ("BUSY" or
  // "NO CARRIER").
  void BeginClose(std::string lastWords, int exitStatus) override;
  bool Done() override { return wsi_ == nullptr; }
  void Abandon() override;

  // The library's events for this connection.
  int ServePage(std::string_view uri);
  int SendPage();
  void Opened() { stage_ = Stage::kCall; }
  void Received(std::string_view bytes) { received_.Append(bytes); }
  int Writable();
  void Gone();

 private:
  bool OutputPending() const;

  WebTransport& transport_;
  lws* wsi_;
  Stage stage_ = Stage::kHandshake;
  bool reading_ = true;
  std::string_view page_;  // the rest of the page being sent
  std::string queued_;     // for the caller, not yet taken by the library
  unsigned long long delivered_ = 0;
  bool closing_ = false;
  std::string closeReason_;
  ReceiveBuffer received_;
};

}  // namespace platform

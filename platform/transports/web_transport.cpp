#include "platform/transports/web_transport.h"

#include <fcntl.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "formats/ascii_case.h"
#include "platform/core/files.h"
#include "platform/core/wait_set.h"
#include "platform/line/hayes_modem.h"
#include "platform/line/listen_sockets.h"
#include "platform/line/refusals.h"
#include "platform/transports/web_assets.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
// At most this much goes into one piece of a page.
constexpr std::size_t kChunk = 16 * 1024;

int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t len) {
  auto* self = static_cast<WebTransport*>(lws_context_user(lws_get_context(wsi)));
  if (self == nullptr) return lws_callback_http_dummy(wsi, reason, user, in, len);
  return self->OnEvent(wsi, reason, in, len);
}

const lws_protocols kProtocols[] = {
    {"call", Callback, 0, kChunk, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The last part of a request's path: "/bbs/xterm.js" asks for "/xterm.js",
// so the page also works behind a proxy that serves it under a prefix.
std::string_view LastPart(std::string_view uri) {
  uri = uri.substr(0, uri.find('?'));
  const std::size_t slash = uri.rfind('/');
  return slash == std::string_view::npos ? uri : uri.substr(slash);
}

std::optional<std::string> Header(lws* wsi, lws_token_indexes token) {
  const int length = lws_hdr_total_length(wsi, token);
  if (length <= 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(length) + 1, '\0');
  if (lws_hdr_copy(wsi, value.data(), length + 1, token) < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(length));
  return value;
}

std::string RequestUri(lws* wsi) { return Header(wsi, WSI_TOKEN_GET_URI).value_or(""); }

// One piece of a page; false when the connection failed.
bool Send(lws* wsi, std::string_view bytes, lws_write_protocol kind) {
  std::string frame(LWS_PRE + bytes.size(), '\0');
  std::memcpy(frame.data() + LWS_PRE, bytes.data(), bytes.size());
  auto* payload = reinterpret_cast<unsigned char*>(frame.data() + LWS_PRE);
  return lws_write(wsi, payload, bytes.size(), kind) >= static_cast<int>(bytes.size());
}

}  // namespace

WebTransport::WebTransport(const LineTarget& target, int portIndex, std::vector<std::string> origins)
    : listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)), origins_(std::move(origins)) {
  lws_set_log_level(LLL_ERR, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;  // the transport accepts; the library serves
  info.protocols = kProtocols;
  info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
  info.user = this;
  info.uid = -1;
  info.gid = -1;
  context_ = lws_create_context(&info);
  if (context_ != nullptr) {
    info.vhost_name = "board";
    vhost_ = lws_create_vhost(context_, &info);
  }
  if (vhost_ == nullptr) {
    if (context_ != nullptr) lws_context_destroy(context_);
    throw FileError(kDeviceError, "web line " + target.Name() + ": cannot start the web server");
  }
}

WebTransport::~WebTransport() {
  // The connections are gone before their transport; what the library
  // still holds closes now.
  connections_.clear();
  lws_context_destroy(context_);
}

std::unique_ptr<Connection> WebTransport::Accept() {
  for (;;) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return nullptr;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    CallerAddress address = PeerAddress(fd);
    lws* wsi = lws_adopt_socket_vhost(vhost_, fd);
    if (wsi == nullptr) {
      close(fd);
      continue;
    }
    auto connection = std::make_unique<WebConnection>(*this, wsi, std::move(address));
    connections_[wsi] = connection.get();
    return connection;
  }
}

// The library's work on one socket the board's wait found ready, without
// a look of its own at the others; a connection whose input the library
// holds back (flow control taken off again) asks for a pass of its own.
void WebTransport::ServiceDescriptor(int fd, short events, short revents) {
  lws_pollfd ready{};
  ready.fd = fd;
  ready.events = events;
  ready.revents = revents;
  lws_service_fd(context_, &ready);
  if (lws_service_adjust_timeout(context_, 1, 0) == 0) lws_service_tsi(context_, -1, 0);
}

// A browser names the page that opens a WebSocket in its Origin
// ("http://bbs.example.org:8080"), which for the board's own page is the
// host the request went to (its Host).
bool WebTransport::FromOwnPage(lws* wsi) const {
  const std::optional<std::string> origin = Header(wsi, WSI_TOKEN_ORIGIN);
  if (!origin) return true;
  const std::string named = formats::AsciiLower(*origin);
  if (std::find(origins_.begin(), origins_.end(), named) != origins_.end()) return true;
  const std::optional<std::string> host = Header(wsi, WSI_TOKEN_HOST);
  if (!host || host->empty()) return false;
  for (const char* scheme : {"http://", "https://"}) {
    if (named == scheme + formats::AsciiLower(*host)) return true;
  }
  return false;
}

int WebTransport::OnEvent(lws* wsi, int event, void* in, std::size_t len) {
  const auto found = connections_.find(wsi);
  WebConnection* connection = found == connections_.end() ? nullptr : found->second;
  if (event == LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION) {
    // Only the page's own address upgrades to a call.
    if (LastPart(RequestUri(wsi)) != "/call") return 1;
    if (FromOwnPage(wsi)) return 0;
    if (connection != nullptr) ReportRefusal(connection->Address(), "a WebSocket from another site's page");
    return 1;
  }
  if (connection == nullptr) {
    return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(event), nullptr, in, len);
  }
  switch (event) {
    case LWS_CALLBACK_HTTP:
      return connection->ServePage(std::string_view(static_cast<const char*>(in), len));
    case LWS_CALLBACK_HTTP_WRITEABLE:
      return connection->SendPage();
    case LWS_CALLBACK_ESTABLISHED:
      return connection->Upgraded();
    case LWS_CALLBACK_WSI_DESTROY:
      // Not at its close: a closing connection still waits for the
      // peer's end, and the board's waits must go on watching it.
      connections_.erase(wsi);
      connection->Gone();
      return 0;
    default:
      return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(event), nullptr, in, len);
  }
}

std::string WebSocketCall::Decode(std::string_view bytes) {
  std::string data = codec_.Decode(bytes);
  Queue(codec_.TakeOutput());
  return data;
}

std::string WebSocketCall::Farewell(std::string_view lastWords) {
  const std::string_view reason = lastWords == HayesModem::kBusyText ? "BUSY" : "NO CARRIER";
  std::string bytes = codec_.Encode(lastWords);
  return bytes + codec_.Close(reason);
}

WebConnection::WebConnection(WebTransport& transport, lws* wsi, CallerAddress address)
    : Connection(std::move(address)), transport_(transport), wsi_(wsi) {}

WebConnection::~WebConnection() { Abandon(); }

Connection::Stage WebConnection::CurrentStage() const {
  if (call_) return call_->CurrentStage();
  return wsi_ != nullptr ? Stage::kHandshake : Stage::kGone;
}

void WebConnection::PrepareWait(WaitSet& waits, bool wantInput) {
  if (call_) call_->PrepareWait(waits, wantInput);
  if (wsi_ == nullptr) return;
  watched_ = POLLIN;
  if (!page_.empty() || lws_partial_buffered(wsi_)) watched_ |= POLLOUT;
  waits.Watch(lws_get_socket_fd(wsi_), watched_);
}

void WebConnection::Service(const WaitSet& ready, bool wantInput) {
  if (call_) call_->Service(ready, wantInput);
  if (wsi_ == nullptr) return;
  const int fd = lws_get_socket_fd(wsi_);
  if (const short revents = ready.Ready(fd); revents != 0) transport_.ServiceDescriptor(fd, watched_, revents);
}

void WebConnection::Write(std::string_view bytes) {
  if (call_) call_->Write(bytes);
}

void WebConnection::WatchTransmitter(WaitSet& waits) {
  if (call_) call_->WatchTransmitter(waits);
}

void WebConnection::BeginClose(std::string lastWords, int exitStatus) {
  if (call_) {
    call_->BeginClose(std::move(lastWords), exitStatus);
  } else {
    Abandon();
  }
}

void WebConnection::Abandon() {
  if (call_) call_->Abandon();
  if (wsi_ == nullptr) return;
  lws* wsi = std::exchange(wsi_, nullptr);
  transport_.Forget(wsi);
  lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_SYNC);
}

// The library has sent the answer to the upgrade. It takes frames from a
// client unmasked as readily as masked ones and shows no frame's header,
// so the call's frames are the codec's: the socket goes to the call, and
// the library is left a stand-in to close, so that its close (a shutdown
// first) never touches the call. A client that sent frames before it had
// the answer, against the protocol, loses them with the library's buffer.
int WebConnection::Upgraded() {
  if (lws_partial_buffered(wsi_)) return -1;  // the answer is not all out: no call
  const int fd = lws_get_socket_fd(wsi_);
  UniqueFd socket(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  int standIn[2];
  if (!socket.Valid() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, standIn) != 0) return -1;
  const bool swapped = dup3(standIn[0], fd, O_CLOEXEC) >= 0;
  close(standIn[0]);
  close(standIn[1]);  // the stand-in reads as closed, so the library finishes with it at once
  if (!swapped) return -1;
  call_ = std::make_unique<WebSocketCall>(std::move(socket), Address());
  return -1;
}

int WebConnection::ServePage(std::string_view uri) {
  const WebAsset* asset = FindWebAsset(LastPart(uri));
  if (asset == nullptr) {
    if (lws_return_http_status(wsi_, HTTP_STATUS_NOT_FOUND, nullptr) != 0) return -1;
    return lws_http_transaction_completed(wsi_) != 0 ? -1 : 0;
  }
  unsigned char headers[LWS_PRE + 1024];
  unsigned char* start = headers + LWS_PRE;
  unsigned char* at = start;
  unsigned char* end = headers + sizeof headers - 1;
  const auto header = [&](const char* name, const char* value) {
    return lws_add_http_header_by_name(wsi_, reinterpret_cast<const unsigned char*>(name),
                                       reinterpret_cast<const unsigned char*>(value),
                                       static_cast<int>(std::strlen(value)), &at, end) == 0;
  };
  const std::string type(asset->type);
  if (lws_add_http_common_headers(wsi_, HTTP_STATUS_OK, type.c_str(), asset->body.size(), &at, end) != 0 ||
      !header("cache-control:", "no-cache") || !header("x-content-type-options:", "nosniff") ||
      lws_finalize_write_http_header(wsi_, start, &at, end) != 0) {
    return 1;
  }
  if (lws_hdr_total_length(wsi_, WSI_TOKEN_HEAD_URI) > 0) {
    return lws_http_transaction_completed(wsi_) != 0 ? -1 : 0;
  }
  page_ = asset->body;
  lws_callback_on_writable(wsi_);
  return 0;
}

int WebConnection::SendPage() {
  if (page_.empty()) return 0;
  const std::string_view piece = page_.substr(0, kChunk);
  page_.remove_prefix(piece.size());
  const bool last = page_.empty();
  if (!Send(wsi_, piece, last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP)) return -1;
  if (!last) {
    lws_callback_on_writable(wsi_);
    return 0;
  }
  return lws_http_transaction_completed(wsi_) != 0 ? -1 : 0;
}

}  // namespace platform

#include "platform/transports/web_transport.h"

#include <libwebsockets.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/wait_set.h"
#include "platform/line/hayes_modem.h"
#include "platform/line/listen_sockets.h"
#include "platform/transports/web_assets.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
// At most this much goes into one WebSocket frame or one piece of a page.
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

std::string RequestUri(lws* wsi) {
  const int length = lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI);
  if (length <= 0) return {};
  std::string uri(static_cast<std::size_t>(length) + 1, '\0');
  if (lws_hdr_copy(wsi, uri.data(), length + 1, WSI_TOKEN_GET_URI) < 0) return {};
  uri.resize(static_cast<std::size_t>(length));
  return uri;
}

// One WebSocket frame (or one piece of a page) of `bytes`; false when the
// connection failed.
bool Send(lws* wsi, std::string_view bytes, lws_write_protocol kind) {
  std::string frame(LWS_PRE + bytes.size(), '\0');
  std::memcpy(frame.data() + LWS_PRE, bytes.data(), bytes.size());
  auto* payload = reinterpret_cast<unsigned char*>(frame.data() + LWS_PRE);
  return lws_write(wsi, payload, bytes.size(), kind) >= static_cast<int>(bytes.size());
}

}  // namespace

WebTransport::WebTransport(const LineTarget& target, int portIndex)
    : listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)) {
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

// The library's own look at its sockets, without waiting: it reads, writes
// and runs its timers for whatever the board's wait found ready.
void WebTransport::ServiceLibrary() { lws_service_tsi(context_, -1, 0); }

int WebTransport::OnEvent(lws* wsi, int event, void* in, std::size_t len) {
  if (event == LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION) {
    // Only the page's own address upgrades to a call.
    return LastPart(RequestUri(wsi)) == "/call" ? 0 : 1;
  }
  const auto found = connections_.find(wsi);
  WebConnection* connection = found == connections_.end() ? nullptr : found->second;
  if (connection == nullptr) {
    return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(event), nullptr, in, len);
  }
  switch (event) {
    case LWS_CALLBACK_HTTP:
      return connection->ServePage(std::string_view(static_cast<const char*>(in), len));
    case LWS_CALLBACK_HTTP_WRITEABLE:
      return connection->SendPage();
    case LWS_CALLBACK_ESTABLISHED:
      connection->Opened();
      return 0;
    case LWS_CALLBACK_RECEIVE:
      connection->Received(std::string_view(static_cast<const char*>(in), len));
      return 0;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      return connection->Writable();
    case LWS_CALLBACK_CLOSED:
    case LWS_CALLBACK_WSI_DESTROY:
      connections_.erase(wsi);
      connection->Gone();
      return 0;
    default:
      return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(event), nullptr, in, len);
  }
}

WebConnection::WebConnection(WebTransport& transport, lws* wsi, CallerAddress address)
    : Connection(std::move(address)), transport_(transport), wsi_(wsi) {}

WebConnection::~WebConnection() { Abandon(); }

bool WebConnection::OutputPending() const {
  return !queued_.empty() || !page_.empty() || closing_ || lws_partial_buffered(wsi_);
}

void WebConnection::PrepareWait(WaitSet& waits, bool wantInput) {
  if (wsi_ == nullptr) return;
  // Input the board has no room for stays in the socket.
  if (stage_ == Stage::kCall && wantInput != reading_) {
    lws_rx_flow_control(wsi_, wantInput ? 1 : 0);
    reading_ = wantInput;
  }
  short events = 0;
  if (stage_ != Stage::kCall || reading_) events |= POLLIN;
  if (OutputPending()) events |= POLLOUT;
  // A broken connection reports itself (POLLERR, POLLHUP) even unasked.
  waits.Watch(lws_get_socket_fd(wsi_), events != 0 ? events : POLLIN);
}

void WebConnection::Service(const WaitSet& ready, bool) {
  if (wsi_ == nullptr) return;
  if (ready.Ready(lws_get_socket_fd(wsi_)) != 0 || OutputPending()) transport_.ServiceLibrary();
}

std::size_t WebConnection::Read(char* buffer, std::size_t size) {
  const std::string taken = received_.Take(size);
  taken.copy(buffer, taken.size());
  return taken.size();
}

void WebConnection::Write(std::string_view bytes) {
  if (wsi_ == nullptr || bytes.empty()) return;
  queued_ += bytes;
  lws_callback_on_writable(wsi_);
}

std::size_t WebConnection::Unsent() const {
  int unsent = 0;
  if (wsi_ == nullptr) return queued_.size();
  if (ioctl(lws_get_socket_fd(wsi_), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) unsent = 0;
  const std::size_t buffered = lws_partial_buffered(wsi_) ? 1 : 0;
  return queued_.size() + static_cast<std::size_t>(unsent) + buffered;
}

void WebConnection::BeginClose(std::string lastWords, int) {
  if (wsi_ == nullptr) return;
  closeReason_ = lastWords == HayesModem::kBusyText ? "BUSY" : "NO CARRIER";
  closing_ = true;
  queued_ += lastWords;
  lws_callback_on_writable(wsi_);
}

void WebConnection::Abandon() {
  if (wsi_ == nullptr) return;
  lws* wsi = std::exchange(wsi_, nullptr);
  stage_ = Stage::kGone;
  transport_.Forget(wsi);
  lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_SYNC);
}

void WebConnection::Gone() {
  wsi_ = nullptr;
  stage_ = Stage::kGone;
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

// A frame of what is queued per turn; once a closing connection has sent
// everything, the close with its reason.
int WebConnection::Writable() {
  if (!queued_.empty()) {
    const std::size_t size = std::min(queued_.size(), kChunk);
    if (!Send(wsi_, std::string_view(queued_).substr(0, size), LWS_WRITE_BINARY)) return -1;
    queued_.erase(0, size);
    delivered_ += size;
    if (!queued_.empty() || closing_) lws_callback_on_writable(wsi_);
    return 0;
  }
  if (!closing_) return 0;
  lws_close_reason(wsi_, LWS_CLOSE_STATUS_NORMAL, reinterpret_cast<unsigned char*>(closeReason_.data()),
                   closeReason_.size());
  return -1;
}

}  // namespace platform

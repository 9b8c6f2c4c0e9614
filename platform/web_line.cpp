/*
 * Carries a modem call over a WebSocket and serves the terminal page on the same port. Reads,
 * writes and status queries first run Service, which advances the modem, accepts sockets and lets
 * the library call back into OnEvent. The caller's bytes pass from there through the translation
 * and the modem into received_; the board's pass through the modem into outgoing_ and leave when
 * the library reports the socket writable. At most one connection is call_; one that is refused or
 * hung up waits in farewells_ until its last words are sent.
 */
#include "platform/web_line.h"

#include <libwebsockets.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/listen_sockets.h"
#include "platform/web_assets.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
// Input waiting for the board beyond this is left in the socket, so a
// flooding caller is held back by the connection's own flow control.
constexpr std::size_t kReceiveLimit = 64 * 1024;
// At most this much goes into one WebSocket frame or one piece of a page.
constexpr std::size_t kChunk = 16 * 1024;
// The last words to callers when the port closes get this long at most.
constexpr std::chrono::milliseconds kFarewellLimit{2000};

int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, std::size_t len) {
  auto* self = static_cast<WebLine*>(lws_context_user(lws_get_context(wsi)));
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
  // The query goes first, so that a slash inside it is not taken for the last one:
  // "/bbs/call?x=/y" gives "/call".
  uri = uri.substr(0, uri.find('?'));
  const std::size_t slash = uri.rfind('/');
  return slash == std::string_view::npos ? uri : uri.substr(slash);
}

std::string RequestUri(lws* wsi) {
  const int length = lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI);
  if (length <= 0) return {};
  // One byte more than the header's length, for the terminating zero of the copy; the resize below
  // cuts it off.
  std::string uri(static_cast<std::size_t>(length) + 1, '\0');
  if (lws_hdr_copy(wsi, uri.data(), length + 1, WSI_TOKEN_GET_URI) < 0) return {};
  uri.resize(static_cast<std::size_t>(length));
  return uri;
}

// One WebSocket frame (or one piece of a page) of `bytes`; false when the
// connection failed.
bool Send(lws* wsi, std::string_view bytes, lws_write_protocol kind) {
  // lws_write puts the frame header into the LWS_PRE bytes before the payload, so the bytes are
  // copied behind writable room.
  std::string frame(LWS_PRE + bytes.size(), '\0');
  std::memcpy(frame.data() + LWS_PRE, bytes.data(), bytes.size());
  auto* payload = reinterpret_cast<unsigned char*>(frame.data() + LWS_PRE);
  // What the socket does not take is buffered by the library and counts as written, so a smaller
  // result means failure. Callers that need to know of that rest ask lws_partial_buffered.
  return lws_write(wsi, payload, bytes.size(), kind) >= static_cast<int>(bytes.size());
}

}  // namespace

WebLine::WebLine(const LineTarget& target, int portIndex, long portBaud)
    : listener_(ListeningSocket(target.Name(), target.host, target.port, portIndex)), modem_(portBaud) {
  lws_set_log_level(LLL_ERR, nullptr);
  lws_context_creation_info info{};
  info.port = CONTEXT_PORT_NO_LISTEN;  // the line accepts; the library serves
  info.protocols = kProtocols;
  // With this option the context makes no virtual host of its own; the one created below takes the
  // adopted sockets.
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
    // The destructor does not run when a constructor throws, so the context is released here.
    if (context_ != nullptr) lws_context_destroy(context_);
    throw FileError(kDeviceError, "web line " + target.Name() + ": cannot start the web server");
  }
}

WebLine::~WebLine() {
  modem_.PortClosed();
  // A hang-up the modem asks for on closing turns the call into a farewell here, before the loop
  // below looks for farewells to send.
  CollectModemOutput();
  const auto end = SteadyClock::now() + kFarewellLimit;
  while ((!farewells_.empty() || !pages_.empty()) && SteadyClock::now() < end) {
    std::vector<pollfd> waits;
    for (const auto& [fd, events] : descriptors_) waits.push_back({fd, events, 0});
    // The short wait keeps the library's timers and the time limit checked even when no descriptor
    // stirs.
    poll(waits.data(), waits.size(), 10);
    ServiceLibrary();
  }
  // Destroying the context closes what is left and calls back into OnEvent, so it must happen
  // while the maps are still alive.
  lws_context_destroy(context_);
}

void WebLine::Service() {
  modem_.AdvanceTo(std::chrono::duration_cast<HayesModem::Millis>(SteadyClock::now() - epoch_));
  CollectModemOutput();
  AcceptConnections();
  ServiceLibrary();
  // Reading resumes at half the limit, below 32 KiB, so that it does not stop and start with each
  // byte the board takes near 64 KiB.
  if (readingPaused_ && call_ != nullptr && received_.Size() < kReceiveLimit / 2) {
    lws_rx_flow_control(call_, 1);
    readingPaused_ = false;
  }
  WatchForStall();
}

void WebLine::Write(std::string_view bytes) {
  Service();
  modem_.BoardWrite(bytes);
  CollectModemOutput();
  // A second turn, so that output just queued can leave now instead of at the next Service.
  ServiceLibrary();
}

std::size_t WebLine::Available() {
  Service();
  return received_.Size();
}

int WebLine::ReadByte() {
  Service();
  return received_.TakeByte();
}

std::string WebLine::ReadAvailable(std::size_t limit) {
  Service();
  return received_.Take(limit);
}

bool WebLine::CarrierDetect() {
  Service();
  return modem_.CarrierDetect();
}

bool WebLine::TransmitterEmpty() {
  Service();
  // Output can wait in three places: outgoing_, the library's buffer and the socket. Farewells are
  // not counted; they belong to calls already over.
  return outgoing_.empty() && (call_ == nullptr || (!lws_partial_buffered(call_) && UnsentBytes() == 0));
}

std::vector<int> WebLine::WaitDescriptors() {
  std::vector<int> waits{listener_};
  for (const auto& entry : descriptors_) waits.push_back(entry.first);
  return waits;
}

void WebLine::PauseTranslation(bool paused) {
  // A character the caller had half typed is no one's once the program has the line.
  translation_.Flush();
  translationPaused_ = paused;
}

void WebLine::AcceptConnections() {
  while (connections_.size() < kMaxConnections) {
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // These two errors concern a single attempt; any other, such as an empty queue, ends the
      // loop until the next Service.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    const int on = 1;
    // Echoed keystrokes are small writes, which would otherwise be held back to be joined with
    // later ones.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    lws* wsi = lws_adopt_socket_vhost(vhost_, fd);
    if (wsi == nullptr) {
      close(fd);
      continue;
    }
    // Page loads and calls share the limit; LWS_CALLBACK_WSI_DESTROY takes the connection out
    // again.
    connections_.insert(wsi);
  }
}

// The library's descriptors that are ready now, then its timers.
void WebLine::ServiceLibrary() {
  // Polls a copy, because the callbacks below add and remove entries of descriptors_, which would
  // upset a walk over the map itself.
  std::vector<pollfd> waits;
  for (const auto& [fd, events] : descriptors_) waits.push_back({fd, events, 0});
  if (!waits.empty() && poll(waits.data(), waits.size(), 0) > 0) {
    for (pollfd& wait : waits) {
      if (wait.revents == 0) continue;
      lws_pollfd ready{wait.fd, wait.events, wait.revents};
      lws_service_fd(context_, &ready);
    }
  }
  // The negative timeout keeps the library from waiting.
  lws_service_tsi(context_, -1, 0);
}

int WebLine::OnEvent(lws* wsi, int event, void* in, std::size_t len) {
  switch (event) {
    case LWS_CALLBACK_ADD_POLL_FD:
    case LWS_CALLBACK_CHANGE_MODE_POLL_FD: {
      const auto* args = static_cast<const lws_pollargs*>(in);
      // Both events carry the full set now wanted, so it replaces the old one.
      descriptors_[args->fd] = static_cast<short>(args->events);
      return 0;
    }
    case LWS_CALLBACK_DEL_POLL_FD:
      descriptors_.erase(static_cast<const lws_pollargs*>(in)->fd);
      return 0;
    case LWS_CALLBACK_HTTP:
      return ServePage(wsi, std::string_view(static_cast<const char*>(in), len));
    case LWS_CALLBACK_HTTP_WRITEABLE:
      return SendPage(wsi);
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
      // Only the page's own address upgrades to a call.
      return LastPart(RequestUri(wsi)) == "/call" ? 0 : 1;
    case LWS_CALLBACK_ESTABLISHED:
      // The modem judges before call_ is touched, so a busy caller never displaces the running
      // call.
      if (modem_.IncomingConnection() == HayesModem::Verdict::kBusy) {
        farewells_[wsi] = {std::string(HayesModem::kBusyText), "BUSY"};
        lws_callback_on_writable(wsi);
        return 0;
      }
      call_ = wsi;
      outgoing_.clear();
      handed_ = lastHanded_ = 0;
      lastProgress_ = SteadyClock::now();
      readingPaused_ = false;
      // Must follow the setting of call_: output for a caller is dropped while there is none.
      CollectModemOutput();
      return 0;
    case LWS_CALLBACK_RECEIVE:
      // What a refused or hung-up caller still sends is dropped.
      if (wsi != call_) return 0;
      {
        const std::string_view bytes(static_cast<const char*>(in), len);
        modem_.CallerData(translationPaused_ ? std::string(bytes) : translation_.FromCaller(bytes));
      }
      CollectModemOutput();
      // Collecting the output may have hung up the call, hence the null test.
      if (call_ != nullptr && received_.Size() >= kReceiveLimit) {
        lws_rx_flow_control(call_, 0);
        readingPaused_ = true;
      }
      return 0;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      if (auto farewell = farewells_.find(wsi); farewell != farewells_.end()) {
        return SendFarewell(wsi, farewell->second);
      }
      return wsi == call_ ? SendToCaller(wsi) : 0;
    case LWS_CALLBACK_CLOSED:
      if (wsi == call_) CallerGone();
      return 0;
    case LWS_CALLBACK_WSI_DESTROY:
      // Covers connections that end without LWS_CALLBACK_CLOSED; after that event call_ is already
      // null and this does nothing.
      if (wsi == call_) CallerGone();
      connections_.erase(wsi);
      pages_.erase(wsi);
      farewells_.erase(wsi);
      return 0;
    default:
      return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(event), nullptr, in, len);
  }
}

// Sends the headers and leaves the body to SendPage. A nonzero return makes the library close the
// connection; zero keeps it open.
int WebLine::ServePage(lws* wsi, std::string_view uri) {
  // "/bbs/" gives "/" and so the page, while "/bbs" stays as it is and is not found.
  const WebAsset* asset = FindWebAsset(LastPart(uri));
  if (asset == nullptr) {
    if (lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr) != 0) return -1;
    return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
  }
  unsigned char headers[LWS_PRE + 1024];
  unsigned char* start = headers + LWS_PRE;
  unsigned char* at = start;
  unsigned char* end = headers + sizeof headers - 1;
  const auto header = [&](const char* name, const char* value) {
    return lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(name),
                                       reinterpret_cast<const unsigned char*>(value),
                                       static_cast<int>(std::strlen(value)), &at, end) == 0;
  };
  const std::string type(asset->type);
  if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, type.c_str(), asset->body.size(), &at, end) != 0 ||
      !header("cache-control:", "no-cache") || !header("x-content-type-options:", "nosniff") ||
      lws_finalize_write_http_header(wsi, start, &at, end) != 0) {
    return 1;
  }
  // A HEAD request gets the same headers, length included, but no body.
  if (lws_hdr_total_length(wsi, WSI_TOKEN_HEAD_URI) > 0) {
    return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
  }
  pages_[wsi] = {asset->body, 0};
  lws_callback_on_writable(wsi);
  return 0;
}

int WebLine::SendPage(lws* wsi) {
  const auto page = pages_.find(wsi);
  if (page == pages_.end()) return 0;
  PageReply& reply = page->second;
  // A body of 40,000 bytes goes out as 16,384, 16,384 and 7,232, one piece per writable event; the
  // last is marked final.
  const std::string_view piece = reply.body.substr(reply.sent, kChunk);
  reply.sent += piece.size();
  const bool last = reply.sent == reply.body.size();
  if (!Send(wsi, piece, last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP)) return -1;
  if (!last) {
    lws_callback_on_writable(wsi);
    return 0;
  }
  // Erased before the transaction completes, since the same connection may then carry another page
  // request.
  pages_.erase(page);
  return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
}

int WebLine::SendToCaller(lws* wsi) {
  if (outgoing_.empty()) return 0;
  const std::size_t size = std::min(outgoing_.size(), kChunk);
  // Binary, because a cut at 16 KiB may fall inside a UTF-8 character, which a text message must
  // not end with.
  if (!Send(wsi, std::string_view(outgoing_).substr(0, size), LWS_WRITE_BINARY)) return -1;
  outgoing_.erase(0, size);
  // WatchForStall takes growth of this counter as the caller's progress.
  handed_ += size;
  if (!outgoing_.empty()) lws_callback_on_writable(wsi);
  return 0;
}

// The owed words, a piece per turn, then the close with its reason.
int WebLine::SendFarewell(lws* wsi, Farewell& farewell) {
  if (!farewell.words.empty()) {
    const std::size_t size = std::min(farewell.words.size(), kChunk);
    if (!Send(wsi, std::string_view(farewell.words).substr(0, size), LWS_WRITE_BINARY)) return -1;
    farewell.words.erase(0, size);
    lws_callback_on_writable(wsi);
    return 0;
  }
  // Reached one turn after the words are gone; the -1 makes the library close with this reason,
  // and the entry goes when the connection is destroyed.
  lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, reinterpret_cast<unsigned char*>(farewell.reason.data()),
                   farewell.reason.size());
  return -1;
}

void WebLine::CollectModemOutput() {
  received_.Append(modem_.TakeForBoard());
  // Taken even without a call, so that old output cannot reach the next caller.
  const std::string forCaller = modem_.TakeForCaller();
  if (!forCaller.empty() && call_ != nullptr) {
    // Output after an idle spell: the stall clock starts now.
    if (outgoing_.empty()) lastProgress_ = SteadyClock::now();
    outgoing_ += translationPaused_ ? forCaller : translation_.ToCaller(forCaller);
    lws_callback_on_writable(call_);
  }
  // Comes after the output, so that Hangup passes the last of it on. The request is taken first,
  // so it is used up even when no call is left.
  if (modem_.TakeHangUp() && call_ != nullptr) Hangup();
}

// The board hung up: what it still owes the caller goes, then the close.
void WebLine::Hangup() {
  // With call_ cleared, the caller's later bytes are ignored and the close is not reported to the
  // modem as a lost caller.
  lws* wsi = std::exchange(call_, nullptr);
  farewells_[wsi] = {std::exchange(outgoing_, {}), "NO CARRIER"};
  lws_callback_on_writable(wsi);
}

void WebLine::CallerGone() {
  // Cleared before the modem is told, so that a hang-up or output it then gives finds no call,
  // while its text for the board is still collected.
  call_ = nullptr;
  outgoing_.clear();
  modem_.CallerClosed();
  CollectModemOutput();
}

void WebLine::WatchForStall() {
  if (call_ == nullptr) return;
  const auto now = SteadyClock::now();
  const bool waiting = !outgoing_.empty() || lws_partial_buffered(call_);
  // Progress is a change of handed_ since the last look, or nothing waiting. If the last change
  // was seen at 10 s and output still waits, the first Service from 70 s on drops the call.
  if (!waiting || handed_ != lastHanded_) {
    lastHanded_ = handed_;
    lastProgress_ = now;
    return;
  }
  if (now - lastProgress_ >= kStallLimit) {
    // The library destroys the connection later, so CallerGone runs now for the board to learn at
    // once; the later callbacks no longer match call_.
    lws_set_timeout(call_, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    CallerGone();
  }
}

std::size_t WebLine::UnsentBytes() const {
  int unsent = 0;
  // Counts bytes not yet sent, leaving out those sent but unacknowledged. A failed query gives 0,
  // so it cannot hold up TransmitterEmpty.
  if (call_ == nullptr || ioctl(lws_get_socket_fd(call_), SIOCOUTQNSD, &unsent) != 0 || unsent < 0) return 0;
  return static_cast<std::size_t>(unsent);
}

}  // namespace platform

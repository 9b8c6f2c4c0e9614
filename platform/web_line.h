// The built-in modem's web line: one HTTP port that serves the terminal
// page (web_assets.h) and takes the call over a WebSocket from it
// (libwebsockets underneath, on the board's own polls: the line accepts,
// hands each connection to the library and services the library's
// descriptors). Page requests are never calls; a WebSocket that opens is
// one: it rings and is answered as any call, or hears BUSY. The page's
// terminal speaks UTF-8, so the call's bytes are code page 437 translated
// (paused while a program has the line). The listening socket is the
// modem's, handed on across restarts; the connections are not.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/hayes_modem.h"
#include "platform/line.h"
#include "platform/line_target.h"
#include "platform/receive_buffer.h"
#include "platform/utf8_translation.h"

struct lws;
struct lws_context;
struct lws_vhost;

namespace platform {

class WebLine : public Line {
 public:
  // A caller that takes no data at all for this long while output waits
  // for it counts as gone, so that a stalled peer cannot wedge the board.
  static constexpr std::chrono::milliseconds kStallLimit{60000};
  // Connections served at once (page loads and the call); more wait in
  // the listening socket's backlog.
  static constexpr std::size_t kMaxConnections = 32;

  // `portIndex` (0: COM1) picks a listening socket passed in without a
  // name. FileError 57 when the line cannot be opened.
  WebLine(const LineTarget& target, int portIndex, long portBaud);
  WebLine(const WebLine&) = delete;
  WebLine& operator=(const WebLine&) = delete;
  // Data-terminal-ready drops: the call is hung up. The listening socket stays.
  ~WebLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override;
  int ReadByte() override;
  std::string ReadAvailable(std::size_t limit) override;
  bool CarrierDetect() override;
  bool TransmitterEmpty() override;
  std::vector<int> WaitDescriptors() override;
  void Service() override;
  void PauseTranslation(bool paused) override;

  // The library's callback; `self` is the line.
  int OnEvent(lws* wsi, int reason, void* in, std::size_t len);

 private:
  using SteadyClock = std::chrono::steady_clock;
  struct PageReply {
    std::string_view body;
    std::size_t sent = 0;
  };
  struct Farewell {
    std::string words;       // owed to the caller
    std::string reason;      // the close frame's reason
  };

  void AcceptConnections();
  void ServiceLibrary();
  void CollectModemOutput();
  void WatchForStall();
  void CallerGone();
  void Hangup();
  int ServePage(lws* wsi, std::string_view uri);
  int SendPage(lws* wsi);
  int SendToCaller(lws* wsi);
  int SendFarewell(lws* wsi, Farewell& farewell);
  std::size_t UnsentBytes() const;

  int listener_;
  SteadyClock::time_point epoch_ = SteadyClock::now();
  HayesModem modem_;
  Utf8Translation translation_;
  bool translationPaused_ = false;

  lws_context* context_ = nullptr;
  lws_vhost* vhost_ = nullptr;
  std::map<int, short> descriptors_;   // the library's, with the events it waits for
  std::set<lws*> connections_;        // adopted, not yet destroyed
  std::map<lws*, PageReply> pages_;
  std::map<lws*, Farewell> farewells_;  // BUSY callers, the hung-up call

  lws* call_ = nullptr;
  std::string outgoing_;  // for the caller, not yet taken by the library
  unsigned long long handed_ = 0;
  unsigned long long lastHanded_ = 0;
  SteadyClock::time_point lastProgress_;
  bool readingPaused_ = false;

  ReceiveBuffer received_;  // for the board
};

}  // namespace platform

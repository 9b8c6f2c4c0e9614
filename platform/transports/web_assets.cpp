/*
 * Looks up the web page's files, which are linked into the program as byte arrays, by their
 * request path. Each table entry views its array directly, so no contents are copied.
 */
#include "platform/transports/web_assets.h"

#include <array>

// Defined by the generated web_assets_data.cpp.
extern "C" {
extern const char korvo_web_index_html[], korvo_web_index_html_end[];
extern const char korvo_web_terminal_js[], korvo_web_terminal_js_end[];
extern const char korvo_web_xterm_js[], korvo_web_xterm_js_end[];
extern const char korvo_web_xterm_css[], korvo_web_xterm_css_end[];
extern const char korvo_web_canvas_js[], korvo_web_canvas_js_end[];
}

namespace platform {

namespace {

// The length comes from the distance between the two symbols, so a zero byte inside a file does
// not cut it short.
std::string_view Bytes(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

// The table is built on the first call and lasts until the program ends, so the returned pointer
// stays valid.
const WebAsset* FindWebAsset(std::string_view path) {
  static const std::array<WebAsset, 5> assets = {{
      {"/", "text/html; charset=utf-8", Bytes(korvo_web_index_html, korvo_web_index_html_end)},
      {"/terminal.js", "text/javascript; charset=utf-8", Bytes(korvo_web_terminal_js, korvo_web_terminal_js_end)},
      {"/xterm.js", "text/javascript; charset=utf-8", Bytes(korvo_web_xterm_js, korvo_web_xterm_js_end)},
      {"/xterm.css", "text/css; charset=utf-8", Bytes(korvo_web_xterm_css, korvo_web_xterm_css_end)},
      {"/addon-canvas.js", "text/javascript; charset=utf-8", Bytes(korvo_web_canvas_js, korvo_web_canvas_js_end)},
  }};
  if (path == "/index.html") path = "/";
  for (const WebAsset& asset : assets) {
    // The match is exact, including case.
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

}  // namespace platform

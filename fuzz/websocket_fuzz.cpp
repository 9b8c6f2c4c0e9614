// A web caller's bytes once the WebSocket is open: whatever a client sends
// decodes the same however the network cuts it (up to where it breaks the
// protocol), never into more data than came, and data sent in masked
// frames of any lengths arrives whole with nothing owed back.
#include <algorithm>

#include "fuzz/fuzz_check.h"
#include "platform/transports/websocket_codec.h"

namespace {

// `data` as a browser would send it: masked binary frames (the first
// fragmented) whose lengths come from the data itself.
std::string MaskedFrames(std::string_view data) {
  std::string stream;
  bool first = true;
  while (!data.empty() || first) {
    const std::size_t length = data.empty() ? 0 : std::min<std::size_t>(data.size(), 1 + static_cast<unsigned char>(data[0]) % 200);
    const bool last = length == data.size();
    stream += static_cast<char>((last ? 0x80 : 0) | (first ? 0x02 : 0x00));
    if (length < 126) {
      stream += static_cast<char>(0x80 | length);
    } else {
      stream += {'\xFE', '\0', static_cast<char>(length)};
    }
    const char mask[4] = {'\x5A', static_cast<char>(length), '\xC3', '\x01'};
    stream.append(mask, 4);
    for (std::size_t i = 0; i < length; ++i) stream += static_cast<char>(data[i] ^ mask[i % 4]);
    data.remove_prefix(length);
    first = false;
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);

  platform::WebSocketCodec whole, pieces;
  const std::string all = whole.Decode(bytes);
  fuzz::Require(all.size() <= size, "decoding never adds data");
  const std::string cut = fuzz::DecodeInPieces(pieces, bytes, bytes);
  if (!whole.Ended() && !pieces.Ended()) {
    fuzz::Require(cut == all, "the pieces a stream arrives in do not matter");
    fuzz::Require(whole.TakeOutput() == pieces.TakeOutput(), "the answers do not depend on them either");
  } else {
    // Where the stream breaks the rules (a bad byte of UTF-8 midway in a
    // text frame, or in a close's reason) is found at a piece's end: what
    // came before the break may have been passed on, or not yet.
    const std::string_view shorter = all.size() < cut.size() ? all : cut;
    fuzz::Require((all.size() < cut.size() ? cut : all).starts_with(shorter), "the data before a break is the same");
  }

  platform::WebSocketCodec browser;
  fuzz::Require(fuzz::DecodeInPieces(browser, MaskedFrames(bytes), bytes) == bytes, "masked data arrives whole");
  fuzz::Require(browser.TakeOutput().empty() && !browser.Ended(), "and owes nothing back");
  return 0;
}

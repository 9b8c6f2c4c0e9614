// The caller's bytes as they arrive over telnet: whatever a client sends
// decodes the same however the network cuts it into pieces, and in binary
// every data byte (0xFF included, doubled on the wire) passes unchanged in
// both directions.
#include <memory>

#include "fuzz/fuzz_check.h"
#include "platform/transports/telnet_codec.h"

namespace {

constexpr char kIAC = '\xFF';
const std::string kClientWillBinary("\xFF\xFB\x00", 3);

std::string Doubled(std::string_view data) {
  std::string out;
  for (char byte : data) {
    out.push_back(byte);
    if (byte == kIAC) out.push_back(kIAC);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);

  platform::TelnetCodec whole, pieces;
  const std::string all = whole.Decode(bytes);
  fuzz::Require(all.size() <= size, "decoding never adds data");
  fuzz::Require(fuzz::DecodeInPieces(pieces, bytes, bytes) == all, "the pieces a stream arrives in do not matter");
  fuzz::Require(whole.TakeOutput() == pieces.TakeOutput(), "the answers do not depend on the pieces either");

  platform::TelnetCodec binary;
  binary.Decode(kClientWillBinary);
  fuzz::Require(binary.ClientSendsBinary(), "the client's WILL BINARY is taken");
  fuzz::Require(fuzz::DecodeInPieces(binary, Doubled(bytes), bytes) == bytes, "binary data arrives unchanged");

  platform::TelnetCodec sending;
  sending.TakeOutput();  // the offer
  sending.Encode(bytes);
  fuzz::Require(sending.TakeOutput() == Doubled(bytes), "data leaves with 0xFF doubled and nothing else changed");
  return 0;
}

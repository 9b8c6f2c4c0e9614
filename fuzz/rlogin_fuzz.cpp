// The caller's bytes as they arrive over rlogin: after the opening, data
// without a window-size message passes unchanged however the network cuts
// it, and decoding never adds a byte.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/transports/rlogin_codec.h"

namespace {

const std::string kOpening("\0caller\0guest\0xterm/38400\0", 26);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);

  platform::RloginCodec raw;
  const std::string decoded = raw.Decode(bytes);
  fuzz::Require(decoded.size() <= size, "decoding never adds data");

  platform::RloginCodec pieces;
  pieces.Decode(kOpening);
  fuzz::Require(pieces.HandshakeDone() && pieces.TakeOutput() == std::string(1, '\0'),
                "the opening is answered with one NUL");
  std::string passed;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    const std::size_t length = 1 + static_cast<unsigned char>(bytes[i % bytes.size()]) % 7;
    passed += pieces.Decode(bytes.substr(at, length));
    at += length;
  }
  if (bytes.find(std::string_view("\xff\xffss", 4)) == std::string_view::npos) {
    fuzz::Require(passed == bytes, "data without a window-size message passes unchanged");
  }
  fuzz::Require(passed.size() <= size, "the data never grows");
  return 0;
}

// A UTF-8 caller's typing: however the network cuts it, it translates the
// same; what reaches the board is never longer than what was typed and
// holds no control byte the caller did not type as one; and every byte the
// board sends comes back as itself.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/transports/utf8_translation.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);

  platform::Utf8Translation whole;
  const std::string typed = whole.FromCaller(bytes);
  fuzz::Require(typed.size() <= size, "translation never adds bytes");
  for (char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      fuzz::Require(bytes.find(c) != std::string_view::npos, "a control byte comes only from itself");
    }
  }

  platform::Utf8Translation pieces;
  std::string cut;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    const std::size_t length = 1 + static_cast<unsigned char>(bytes[i % bytes.size()]) % 5;
    cut += pieces.FromCaller(bytes.substr(at, length));
    at += length;
  }
  fuzz::Require(cut == typed, "the pieces the typing arrives in do not matter");

  platform::Utf8Translation board;
  fuzz::Require(board.FromCaller(board.ToCaller(bytes)) == bytes, "the board's bytes come back as themselves");
  return 0;
}

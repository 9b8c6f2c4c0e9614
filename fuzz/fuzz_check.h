// What every fuzz target shares: a check that stops the run (libFuzzer
// keeps the input that broke it), the round trip of the text files, and a
// stream fed to a codec in the pieces a network might cut it into.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/items.h"

namespace fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline std::string_view Bytes(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Whether every text value can be written and read back unchanged: only
// then must a file read, written and read again give the same values.
template <typename... Texts>
bool AllStorable(const Texts&... texts) {
  return (formats::StorableAsTextItem(texts) && ...);
}

// Feeds `stream` to `codec` in pieces of 1 to 7 bytes whose lengths come
// from `cuts` (whole when `cuts` is empty); the decoded data.
template <typename Codec>
std::string DecodeInPieces(Codec& codec, std::string_view stream, std::string_view cuts) {
  std::string decoded;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t length = cuts.empty() ? stream.size() : 1 + static_cast<unsigned char>(cuts[i % cuts.size()]) % 7;
    decoded += codec.Decode(stream.substr(at, length));
    at += length;
  }
  return decoded;
}

}  // namespace fuzz

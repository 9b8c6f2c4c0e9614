// What every fuzz target shares: a check that stops the run (libFuzzer
// keeps the input that broke it), and the round trip of the text files.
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

}  // namespace fuzz

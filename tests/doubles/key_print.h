// Keys named readably in a test's failure messages.
#pragma once

#include <ostream>

#include "platform/core/key.h"

namespace platform {

inline void PrintTo(const Key& key, std::ostream* out) {
  if (!key.Any()) {
    *out << "no key";
  } else if (key.IsFunction()) {
    *out << "function key " << static_cast<int>(key.Bytes()[1]);
  } else {
    *out << "byte " << static_cast<int>(static_cast<unsigned char>(key.Bytes()[0]));
  }
}

}  // namespace platform

/*
 * Default bulk read of a line: repeats ReadByte until the limit or -1.
 */
#include "platform/core/line.h"

namespace platform {

std::string Line::ReadAvailable(std::size_t limit) {
  std::string bytes;
  for (int byte; bytes.size() < limit && (byte = ReadByte()) >= 0;) {
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

}  // namespace platform

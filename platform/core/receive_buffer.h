// Bytes a line has received and the board has not read yet.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ReceiveBuffer {
 public:
  std::size_t Size() const { return bytes_.size() - position_; }

  void Append(std::string_view bytes) {
    if (position_ > 0) {
      bytes_.erase(0, position_);
      position_ = 0;
    }
    bytes_.append(bytes);
  }

  // The next byte, or -1 when none is waiting.
  int TakeByte() {
    if (Size() == 0) return -1;
    const auto byte = static_cast<unsigned char>(bytes_[position_++]);
    if (Size() == 0) Clear();
    return byte;
  }

  // Up to `limit` bytes.
  std::string Take(std::size_t limit) {
    const std::size_t count = std::min(limit, Size());
    std::string taken = bytes_.substr(position_, count);
    position_ += count;
    if (Size() == 0) Clear();
    return taken;
  }

  void Clear() {
    bytes_.clear();
    position_ = 0;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace platform

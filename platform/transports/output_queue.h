// What a connection holds for its caller that the socket (or the library
// under it) has not taken yet, and how much has been handed on so far: the
// one queue of the telnet, raw, rlogin, SSH and web connections. Taking
// from the front moves no bytes until the front is far in, so a slow
// caller's queue costs no copy per send.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class OutputQueue {
 public:
  void Append(std::string_view bytes) { bytes_.append(bytes); }
  bool Empty() const { return Size() == 0; }
  std::size_t Size() const { return bytes_.size() - front_; }
  // The bytes waiting, front first (valid until the next change).
  std::string_view Waiting() const { return std::string_view(bytes_).substr(front_); }
  // `count` bytes of the front were handed on.
  void Taken(std::size_t count);
  // Everything waiting, the queue left empty (for a connection's last words).
  std::string TakeAll();
  void Clear();
  // Bytes handed on so far: a counter that only grows.
  unsigned long long Delivered() const { return delivered_; }

 private:
  std::string bytes_;
  std::size_t front_ = 0;
  unsigned long long delivered_ = 0;
};

}  // namespace platform

/*
 * Taking advances an index into the string; the consumed front is cut away only now and then.
 */
#include "platform/transports/output_queue.h"

#include <algorithm>

namespace platform {

void OutputQueue::Taken(std::size_t count) {
  count = std::min(count, Size());
  front_ += count;
  delivered_ += count;
  if (front_ == bytes_.size()) {
    Clear();
  } else if (front_ >= 64 * 1024 && front_ * 2 >= bytes_.size()) {
    // At least half the string is consumed by now, so the erase moves no more bytes than were
    // taken since the last cut.
    bytes_.erase(0, front_);
    front_ = 0;
  }
}

std::string OutputQueue::TakeAll() {
  std::string all(Waiting());
  Clear();
  return all;
}

void OutputQueue::Clear() {
  bytes_.clear();
  front_ = 0;
}

}  // namespace platform

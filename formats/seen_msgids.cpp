/*
 * Remembers the last `capacity` messages added, each as a 64-bit hash of its area and ID. The
 * hashes stand in a ring of slots, which gives the order in which they leave, and in a map from
 * hash to the number of slots holding it, which answers lookups without a scan. Add changes both
 * together; Encode writes the ring alone, and Decode builds the map again from it.
 */
#include "formats/seen_msgids.h"

#include <algorithm>
#include <cctype>

namespace formats {

namespace {

constexpr std::string_view kMagic = "KMID";
constexpr std::size_t kHeaderLength = 16;
constexpr std::uint32_t kMaxCapacity = 1u << 22;  // 32 MiB: more is a damaged header

std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Goes from the highest byte down, so the bytes 04 00 00 00 give 4.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// A capacity of 0 becomes 1, since Add divides by it.
SeenMsgIds::SeenMsgIds(std::uint32_t capacity) : slots_(std::clamp<std::uint32_t>(capacity, 1, kMaxCapacity), 0) {}

std::uint64_t SeenMsgIds::Key(std::string_view area, std::string_view msgId) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (char c : area) mix(static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c))));
  // Keeps area "AB" with ID "C" apart from area "A" with ID "BC".
  mix(' ');
  for (char c : msgId) mix(static_cast<unsigned char>(c));
  return hash == 0 ? 1 : hash;  // 0 marks an empty slot
}

bool SeenMsgIds::Contains(std::string_view area, std::string_view msgId) const {
  return count_.contains(Key(area, msgId));
}

void SeenMsgIds::Add(std::string_view area, std::string_view msgId) {
  const std::uint64_t key = Key(area, msgId);
  std::uint64_t& slot = slots_[next_];
  if (slot != 0) {
    // A hash may stand in several slots, so it is forgotten only when the last of them is
    // overwritten.
    if (auto old = count_.find(slot); old != count_.end() && --old->second == 0) count_.erase(old);
  } else {
    ++used_;
  }
  slot = key;
  ++count_[key];
  next_ = (next_ + 1) % capacity();
}

std::optional<SeenMsgIds> SeenMsgIds::Decode(std::string_view bytes) {
  if (bytes.size() < kHeaderLength || bytes.substr(0, 4) != kMagic) return std::nullopt;
  const std::uint32_t capacity = Get32(bytes, 4);
  const std::uint32_t next = Get32(bytes, 8);
  const std::uint32_t used = Get32(bytes, 12);
  // The size must match exactly: a capacity of 4 asks for 16 + 32 = 48 bytes. A capacity past the
  // bound would be clamped by the constructor and leave fewer slots than the loop below fills.
  if (capacity == 0 || capacity > kMaxCapacity || next >= capacity || used > capacity ||
      bytes.size() != kHeaderLength + std::size_t{capacity} * 8) {
    return std::nullopt;
  }
  SeenMsgIds seen(capacity);
  std::uint32_t filled = 0;
  for (std::uint32_t i = 0; i < capacity; ++i) {
    const std::size_t at = kHeaderLength + std::size_t{i} * 8;
    const std::uint64_t key = Get32(bytes, at) | (std::uint64_t{Get32(bytes, at + 4)} << 32);
    seen.slots_[i] = key;
    if (key != 0) {
      ++filled;
      ++seen.count_[key];
    }
  }
  if (filled != used) return std::nullopt;
  seen.next_ = next;
  seen.used_ = used;
  return seen;
}

std::string SeenMsgIds::Encode() const {
  std::string bytes(kHeaderLength + slots_.size() * 8, '\0');
  bytes.replace(0, 4, kMagic);
  Put32(bytes, 4, capacity());
  Put32(bytes, 8, next_);
  Put32(bytes, 12, used_);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Put32(bytes, kHeaderLength + i * 8, static_cast<std::uint32_t>(slots_[i]));
    Put32(bytes, kHeaderLength + i * 8 + 4, static_cast<std::uint32_t>(slots_[i] >> 32));
  }
  return bytes;
}

}  // namespace formats

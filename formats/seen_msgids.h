// KORVOMID.DAT: the MSGIDs of the messages tossed in, so that a message
// that comes twice (by two ways of the network, or a packet sent again)
// is imported once. The file has a fixed size however long the board
// runs: when it is full, each new MSGID takes the place of the oldest.
//
//   0  4  "KMID"
//   4  4  capacity (slots), 32-bit little-endian
//   8  4  next slot to fill
//  12  4  slots in use
//  16  8 per slot: a 64-bit hash (FNV-1a) of "AREA MSGID", little-endian
//
// A hash is what is kept, not the text, so that a slot has a fixed size;
// two different MSGIDs share one in about one case of 10^10 at the
// default capacity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace formats {

inline constexpr std::string_view kSeenMsgIdsFile = "KORVOMID.DAT";
inline constexpr std::uint32_t kDefaultSeenMsgIds = 65536;  // 512 KiB

class SeenMsgIds {
 public:
  explicit SeenMsgIds(std::uint32_t capacity = kDefaultSeenMsgIds);

  // The file's bytes, or nothing when they are not such a file (the board
  // then starts an empty one and says so).
  static std::optional<SeenMsgIds> Decode(std::string_view bytes);
  std::string Encode() const;

  // `area` is the echo tag (empty for netmail), compared without regard to case.
  bool Contains(std::string_view area, std::string_view msgId) const;
  void Add(std::string_view area, std::string_view msgId);

  std::uint32_t capacity() const { return static_cast<std::uint32_t>(slots_.size()); }
  std::uint32_t size() const { return used_; }

 private:
  static std::uint64_t Key(std::string_view area, std::string_view msgId);

  std::vector<std::uint64_t> slots_;
  std::uint32_t next_ = 0;
  std::uint32_t used_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> count_;  // hash -> slots holding it
};

}  // namespace formats

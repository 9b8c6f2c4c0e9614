// The message serials within their 16-bit field. Once NEXTMSG would pass
// 32,767 the used slots get the serials 1, 2, ... in slot order, and every
// new-mail mark, every offline-mail mark and NEXTMSG move with them, so
// that each caller's new mail stays the messages saved after his last call.
//
// KORVOSER.DAT holds a renumbering while it is carried out, so that a start
// after a crash finishes it from what the base held before: CR LF lines
//   MSG slot old new      one per used slot, in slot order
//   USER record oldmark   one per user record, in record order
//   QWK record oldmark    one per line of KORVOQWK.DAT, in record order
//   END
// (a plan without QWK lines moves no offline mark).
// The lines say everything; a file cut short or changed by hand says
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/message_header.h"

namespace formats {

inline constexpr int kHighestSerial = 32767;
// The counter after a renumbering, one above the last serial, must fit the
// field too: a base holds at most this many messages.
inline constexpr int kMostMessages = kHighestSerial - 1;

// One used slot's serial, before and after.
struct SerialMove {
  std::int32_t slot = 0;
  std::int16_t from = 0;
  std::int16_t to = 0;
  bool operator==(const SerialMove&) const = default;
};

// A caller's offline-mail mark (the serial his next packet starts at)
// before the renumbering.
struct OfflineMark {
  std::int32_t record = 0;
  std::uint32_t mark = 0;
  bool operator==(const OfflineMark&) const = default;
};

class SerialRenumbering {
 public:
  // `moves` in slot order with `to` 1, 2, ...; `oldMarks` for records 1, 2,
  // ...; `offlineMarks` by rising record.
  SerialRenumbering(std::vector<SerialMove> moves, std::vector<std::int16_t> oldMarks,
                    std::vector<OfflineMark> offlineMarks = {});

  // The old -> new mapping of every used slot, for each file keyed by serial.
  const std::vector<SerialMove>& Moves() const { return moves_; }
  const std::vector<std::int16_t>& OldMarks() const { return oldMarks_; }
  const std::vector<OfflineMark>& OldOfflineMarks() const { return offlineMarks_; }
  // NEXTMSG after the renumbering.
  std::int16_t Next() const { return static_cast<std::int16_t>(moves_.size() + 1); }
  // The mark that shows as new the messages `oldMark` showed as new: the new
  // serial of the first of them, or Next() when there were none. Where the
  // old serials did not rise with the slots, it shows at least those.
  std::int16_t NewMark(std::int16_t oldMark) const;
  // NewMark for an offline mark, which may stand past the field: one above
  // 32,767 is past every message, so Next().
  std::uint32_t NewOfflineMark(std::uint32_t oldMark) const;

  bool operator==(const SerialRenumbering& other) const {
    return moves_ == other.moves_ && oldMarks_ == other.oldMarks_ && offlineMarks_ == other.offlineMarks_;
  }

 private:
  std::vector<SerialMove> moves_;
  std::vector<std::int16_t> oldMarks_;
  std::vector<OfflineMark> offlineMarks_;
  // (old serial, least new serial of a message at or above it), by old serial.
  std::vector<std::pair<std::int16_t, std::int16_t>> firstNewAtOrAbove_;
};

// The renumbering of the used slots among `headers` (slots 1, 2, ...) with
// the users' `marks` and the callers' `offlineMarks`; nullopt when the base
// holds more than kMostMessages.
std::optional<SerialRenumbering> PlanSerialRenumbering(const std::vector<MessageHeader>& headers,
                                                       std::vector<std::int16_t> marks,
                                                       std::vector<OfflineMark> offlineMarks = {});
std::string SerializeSerialRenumbering(const SerialRenumbering& renumbering);
std::optional<SerialRenumbering> ParseSerialRenumbering(std::string_view bytes);

}  // namespace formats

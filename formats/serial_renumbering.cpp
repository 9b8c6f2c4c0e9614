/*
 * Plans the move of message serials to 1, 2, ... in slot order, translates old marks to new ones,
 * and writes and reads the plan as text lines. The constructor builds a sorted table from the
 * moves, and NewMark and NewOfflineMark search it. The table is not written out:
 * ParseSerialRenumbering hands the moves and marks it read to the same constructor, which builds
 * it again.
 */
#include "formats/serial_renumbering.h"

#include <algorithm>
#include <charconv>

namespace formats {

namespace {

// The next space-separated number of `line`, taken off its front.
template <typename Number>
bool TakeNumber(std::string_view& line, Number& value) {
  const std::size_t end = line.find(' ');
  const std::string_view word = line.substr(0, end);
  const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the whole word, so "12x" fails, as does a value that does not fit the
  // type, such as 40000 for a 16-bit serial.
  if (word.empty() || error != std::errc() || stop != word.data() + word.size()) return false;
  // Takes the space along with the number, so that the last number leaves `line` empty, which the
  // caller tests.
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  return true;
}

bool TakeWord(std::string_view& line, std::string_view word) {
  if (!line.starts_with(word) || line.size() == word.size() || line[word.size()] != ' ') return false;
  line.remove_prefix(word.size() + 1);
  return true;
}

}  // namespace

SerialRenumbering::SerialRenumbering(std::vector<SerialMove> moves, std::vector<std::int16_t> oldMarks,
                                     std::vector<OfflineMark> offlineMarks)
    : moves_(std::move(moves)), oldMarks_(std::move(oldMarks)), offlineMarks_(std::move(offlineMarks)) {
  for (const SerialMove& move : moves_) firstNewAtOrAbove_.emplace_back(move.from, move.to);
  std::sort(firstNewAtOrAbove_.begin(), firstNewAtOrAbove_.end());
  // Carries the least new serial from the highest old serial down. Slots with the serials 5, 3, 9
  // sort to (3,2), (5,1), (9,3) and become (3,1), (5,1), (9,3), so a mark of 4 gives 1 and a mark
  // of 6 gives 3.
  for (std::size_t i = firstNewAtOrAbove_.size(); i-- > 1;) {
    std::int16_t& below = firstNewAtOrAbove_[i - 1].second;
    below = std::min(below, firstNewAtOrAbove_[i].second);
  }
}

std::int16_t SerialRenumbering::NewMark(std::int16_t oldMark) const {
  // INT16_MIN sorts before any new serial, so a mark equal to an old serial finds the first pair
  // with that serial.
  const auto at = std::lower_bound(firstNewAtOrAbove_.begin(), firstNewAtOrAbove_.end(),
                                   std::pair<std::int16_t, std::int16_t>(oldMark, INT16_MIN));
  return at == firstNewAtOrAbove_.end() ? Next() : at->second;
}

std::uint32_t SerialRenumbering::NewOfflineMark(std::uint32_t oldMark) const {
  // The range is tested before the cast, as 40000 does not fit in 16 signed bits.
  const std::int16_t mark = oldMark > kHighestSerial ? Next() : NewMark(static_cast<std::int16_t>(oldMark));
  return static_cast<std::uint32_t>(mark);
}

std::optional<SerialRenumbering> PlanSerialRenumbering(const std::vector<MessageHeader>& headers,
                                                       std::vector<std::int16_t> marks,
                                                       std::vector<OfflineMark> offlineMarks) {
  std::vector<SerialMove> moves;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i].serial == 0) continue;
    // Stops at 32766 messages, so that Next(), one higher, is still at most 32767.
    if (moves.size() == kMostMessages) return std::nullopt;
    moves.push_back({static_cast<std::int32_t>(i + 1), headers[i].serial,
                     static_cast<std::int16_t>(moves.size() + 1)});
  }
  return SerialRenumbering(std::move(moves), std::move(marks), std::move(offlineMarks));
}

std::string SerializeSerialRenumbering(const SerialRenumbering& renumbering) {
  std::string bytes;
  for (const SerialMove& move : renumbering.Moves()) {
    bytes += "MSG " + std::to_string(move.slot) + " " + std::to_string(move.from) + " " + std::to_string(move.to) +
             "\r\n";
  }
  for (std::size_t i = 0; i < renumbering.OldMarks().size(); ++i) {
    bytes += "USER " + std::to_string(i + 1) + " " + std::to_string(renumbering.OldMarks()[i]) + "\r\n";
  }
  for (const OfflineMark& offline : renumbering.OldOfflineMarks()) {
    bytes += "QWK " + std::to_string(offline.record) + " " + std::to_string(offline.mark) + "\r\n";
  }
  return bytes + "END\r\n";
}

std::optional<SerialRenumbering> ParseSerialRenumbering(std::string_view bytes) {
  std::vector<SerialMove> moves;
  std::vector<std::int16_t> marks;
  std::vector<OfflineMark> offline;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 2);
    // TakeNumber would swallow one space after the last number and leave the line empty, so such a
    // line is refused here.
    if (line.ends_with(' ')) return std::nullopt;
    if (line == "END") {
      if (!bytes.empty()) return std::nullopt;
      return SerialRenumbering(std::move(moves), std::move(marks), std::move(offline));
    }
    if (TakeWord(line, "MSG")) {
      SerialMove move;
      // New serials run 1, 2, ... in rising slots; slots after the users
      // would be out of order.
      if (!TakeNumber(line, move.slot) || !TakeNumber(line, move.from) || !TakeNumber(line, move.to) ||
          !line.empty() || !marks.empty() || !offline.empty() || move.from == 0 ||
          move.to != static_cast<std::int16_t>(moves.size() + 1) || (!moves.empty() && move.slot <= moves.back().slot) ||
          move.slot < 1 || moves.size() == kMostMessages) {
        return std::nullopt;
      }
      moves.push_back(move);
      continue;
    }
    if (TakeWord(line, "QWK")) {
      OfflineMark mark;
      if (!TakeNumber(line, mark.record) || !TakeNumber(line, mark.mark) || !line.empty() || mark.record < 1 ||
          (!offline.empty() && mark.record <= offline.back().record)) {
        return std::nullopt;
      }
      offline.push_back(mark);
      continue;
    }
    // User records run without a gap, as a mark's place in the vector is its record number less
    // one; the QWK records need only rise.
    std::size_t record = 0;
    std::int16_t mark = 0;
    if (!offline.empty() || !TakeWord(line, "USER") || !TakeNumber(line, record) || !TakeNumber(line, mark) || !line.empty() ||
        record != marks.size() + 1) {
      return std::nullopt;
    }
    marks.push_back(mark);
  }
  // The lines ran out before END, as in a file cut short.
  return std::nullopt;
}

}  // namespace formats

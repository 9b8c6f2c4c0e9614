/*
 * Sorts message slots into unused, copied, textless and kept ones and tallies the kept ones. Add
 * builds the survey slot by slot; the functions after it weigh its highest serial against the
 * NEXTMSG counter, so they are meant for a survey whose slots have all been added.
 */
#include "formats/message_base_rules.h"

#include <algorithm>

#include "formats/serial_renumbering.h"

namespace formats {

namespace {

// Shifts -32768..32767 onto 0..65535, so a negative field value has an entry too: -1 gives 32767.
std::size_t Index(std::int16_t value) { return static_cast<std::size_t>(value - INT16_MIN); }

}  // namespace

BaseSurveyor::Verdict BaseSurveyor::Add(std::int64_t slot, const MessageHeader& header, bool textLost) {
  if (header.serial == 0) return Verdict::kUnused;
  std::int64_t& blockHolder = blockAt_[Index(header.block)];
  if (blockHolder != 0) {
    survey_.repeatedBlocks.push_back({blockHolder, slot, header.block});
    return Verdict::kRepeatedBlock;
  }
  // Leaves before the block is claimed, so a later slot naming the same block can still be kept.
  if (textLost) return Verdict::kTextLost;
  blockHolder = slot;
  std::int64_t& serialHolder = serialAt_[Index(header.serial)];
  if (serialHolder != 0) {
    survey_.repeatedSerials.push_back({serialHolder, slot, header.serial});
  } else {
    serialHolder = slot;
  }
  ++survey_.used;
  // highestAt, not the serial, tells whether a slot was kept yet: a first serial of -5 must still
  // replace the initial 0.
  if (survey_.highestAt == 0 || header.serial > survey_.highestSerial) {
    survey_.highestSerial = header.serial;
    survey_.highestAt = slot;
  }
  return Verdict::kKept;
}

int NeededCounter(const BaseSurvey& survey, int nextMsg) {
  return survey.highestAt != 0 ? std::max(nextMsg, survey.highestSerial + 1) : nextMsg;
}

bool CounterBehind(const BaseSurvey& survey, int nextMsg) {
  return survey.highestAt != 0 && nextMsg <= survey.highestSerial;
}

bool NeedsRenumbering(const BaseSurvey& survey, int nextMsg) {
  return !survey.repeatedSerials.empty() || NeededCounter(survey, nextMsg) > kHighestSerial;
}

}  // namespace formats

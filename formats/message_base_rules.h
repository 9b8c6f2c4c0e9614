// The rules a message base keeps over its headers: every used slot has a
// text block of its own and a serial of its own, and NEXTMSG stands above
// every serial and within the field. The start's repair mends what breaks
// them and the site check reports it; both read the headers through the
// survey here, so they judge a base alike.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/message_header.h"

namespace formats {

struct BaseSurvey {
  struct Repeat {
    std::int64_t first = 0;  // the slot that holds the value first
    std::int64_t later = 0;  // a later slot that holds it too
    int value = 0;           // the block or the serial
  };
  // A later slot naming the block of an earlier one: the copy a cut-off
  // purge leaves, which must go (writing either would destroy the other).
  std::vector<Repeat> repeatedBlocks;
  // A later slot with the serial of an earlier one and a block of its own:
  // a message in its own right, which a renumbering tells apart.
  std::vector<Repeat> repeatedSerials;
  std::int64_t used = 0;      // slots kept: their block their own, their text there
  int highestSerial = 0;      // of the slots kept
  std::int64_t highestAt = 0; // 0: no slot kept
};

class BaseSurveyor {
 public:
  enum class Verdict { kUnused, kKept, kRepeatedBlock, kTextLost };
  // Slots in order from 1. `textLost`: the slot's block lies outside the
  // text file or begins free (the repair reads the text file to know).
  Verdict Add(std::int64_t slot, const MessageHeader& header, bool textLost = false);
  const BaseSurvey& Survey() const { return survey_; }

 private:
  BaseSurvey survey_;
  // Serials and blocks are 16-bit fields: the first slot of each value, 0 for none.
  std::vector<std::int64_t> serialAt_ = std::vector<std::int64_t>(1 << 16, 0);
  std::vector<std::int64_t> blockAt_ = std::vector<std::int64_t>(1 << 16, 0);
};

// The counter the next message needs: NEXTMSG, raised above every serial kept.
int NeededCounter(const BaseSurvey& survey, int nextMsg);
// NEXTMSG stands at or below a serial kept, within the field: it is raised.
bool CounterBehind(const BaseSurvey& survey, int nextMsg);
// Shared serials, or a counter the field cannot hold: the serials are
// renumbered from 1.
bool NeedsRenumbering(const BaseSurvey& survey, int nextMsg);

}  // namespace formats

// The one way a message enters the base, whoever wrote it: the caller at
// the editor, and the messages that come in from outside the call. It takes
// the next serial, a free text block and the slot, writes the lines and the
// header, raises a private addressee's waiting count and writes the
// counter, keeping the serials within their field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/message_header.h"

namespace bbs {

struct StoredMessage {
  int slot = 0;
  int serial = 0;
  int block = 0;
};

// Stores `header` (its serial and block are given here) with `lines` (at
// most MAXLINES; an empty line is written free, as the editor's are) into
// `slot`, which must be unused. `addresseeRecord` is the user record whose
// waiting count rises (0: none). Nullopt, with nothing written, when the
// base has no serial or text block to give.
std::optional<StoredMessage> StoreMessage(int slot, formats::MessageHeader header,
                                          const std::vector<std::string>& lines, int addresseeRecord);

// StoreMessage into a text block found free by the caller (FreeBlocks): a
// batch finds its slots and blocks in one pass. Without `writeCounter` the
// caller writes the counter (WriteConfig) once the batch is stored; a
// crash before that leaves serials at or above the counter on the disk,
// which the next start's check of the base mends.
std::optional<StoredMessage> StoreMessageInBlock(int slot, int block, formats::MessageHeader header,
                                                 const std::vector<std::string>& lines, int addresseeRecord,
                                                 bool writeCounter);
// The unused slots and the free text blocks, lowest first, at most `most`
// of each.
std::vector<int> FreeSlots(int most);
std::vector<int> FreeBlocks(int most);

// Unused slots that StoreMessage could fill now (each needs a free block
// too): a batch of messages is stored whole or not at all.
int CountFreeSlots();

}  // namespace bbs

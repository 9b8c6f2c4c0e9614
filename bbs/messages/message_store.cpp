#include "bbs/messages/message_store.h"

#include <algorithm>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/serial_renumbering.h"
#include "formats/fields.h"
#include "formats/message_text.h"
#include "formats/serial_renumbering.h"
#include "formats/user_record.h"

namespace bbs {

namespace {

// Another user's record, read and written back whole: the current-user
// fields stay as they are.
void RaiseWaitingCount(int record) {
  formats::UserRecord addressee = formats::DecodeUserRecord(USERFILE.Read(record));
  addressee.waiting = formats::ToInt16(addressee.waiting + 1.0);
  USERFILE.Write(record, formats::EncodeUserRecord(addressee));
}

}  // namespace

std::optional<StoredMessage> StoreMessage(int slot, formats::MessageHeader header,
                                          const std::vector<std::string>& lines, int addresseeRecord) {
  // A counter already past the field (a site whose KORVOCFG.DAT says so)
  // has no serial to give: the serials make room first.
  if (SITE.NEXTMSG > formats::kHighestSerial && !RenumberSerials()) return std::nullopt;
  const std::optional<int> block = FindFreeBlock();
  if (!block) return std::nullopt;
  return StoreMessageInBlock(slot, *block, std::move(header), lines, addresseeRecord, true);
}

std::optional<StoredMessage> StoreMessageInBlock(int slot, int block, formats::MessageHeader header,
                                                 const std::vector<std::string>& lines, int addresseeRecord,
                                                 bool writeCounter) {
  if (SITE.NEXTMSG > formats::kHighestSerial && !RenumberSerials()) return std::nullopt;
  header.serial = formats::ToInt16(SITE.NEXTMSG);
  header.block = formats::ToInt16(block);
  WriteMessageLines(block, lines);
  WriteHeaderAt(slot, header);
  ++SITE.NEXTMSG;
  if (addresseeRecord != 0) RaiseWaitingCount(addresseeRecord);
  StoredMessage stored{slot, header.serial, block};
  // The counter past 32,767 would not fit the new-mail marks: the serials
  // start again from 1, and the renumbering writes the counter.
  if (SITE.NEXTMSG <= formats::kHighestSerial || !RenumberSerials()) {
    if (writeCounter) WriteConfig();
  } else {
    stored.serial = HeaderAt(slot).serial;
  }
  return stored;
}

std::vector<int> FreeSlots(int most) {
  std::vector<int> slots;
  int slot = 0;
  for (const formats::MessageHeader& header : HeadersFrom(1, formats::kMostMessages)) {
    ++slot;
    if (static_cast<int>(slots.size()) == most) break;
    if (header.serial == 0) slots.push_back(slot);
  }
  return slots;
}

std::vector<int> FreeBlocks(int most) {
  std::vector<int> blocks;
  for (int block = 0; static_cast<int>(blocks.size()) < most && block < SITE.MAXMSGS; ++block) {
    if (formats::IsFreeTextRecord(MSGTEXT.Read(formats::TextRecordNumber(block, 1, SITE.MAXLINES)))) {
      blocks.push_back(block);
    }
  }
  return blocks;
}

int CountFreeSlots() {
  const int slots = static_cast<int>(FreeSlots(formats::kMostMessages).size());
  return static_cast<int>(FreeBlocks(slots).size());
}

}  // namespace bbs

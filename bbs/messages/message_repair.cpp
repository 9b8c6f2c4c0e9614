#include "bbs/messages/message_repair.h"

#include <cstdio>
#include <set>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "formats/message_text.h"

namespace bbs {

namespace {

bool BlockInRange(int block) { return block >= 0 && block < MAXMSGS; }

bool BlockIsFree(int block) {
  return formats::IsFreeTextRecord(MSGTEXT.Read(formats::TextRecordNumber(block, 1, MAXLINES)));
}

// Moves every used header down into the lowest unused slots, in order, as
// the purge's compaction does. Each is copied before its old slot is
// cleared, so a crash in between leaves a repeated header that the next
// start clears.
void CloseGaps(std::vector<formats::MessageHeader>& headers) {
  std::size_t low = 0;
  std::size_t moved = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i].serial == 0) continue;
    if (i != low) {
      ++moved;
      headers[low] = headers[i];
      WriteHeaderAt(static_cast<int>(low) + 1, headers[low]);
      headers[i].serial = 0;
      headers[i].conference = 0;
      WriteHeaderAt(static_cast<int>(i) + 1, headers[i]);
    }
    ++low;
  }
  if (moved > 0) std::fprintf(stderr, "bbs: %zu messages moved down past unused slots\n", moved);
}

}  // namespace

void RepairMessageBase() {
  if (MAXMSGS < 1 || MAXLINES < 1 || !MSGHEADERS.IsOpen() || !MSGTEXT.IsOpen()) return;
  std::vector<formats::MessageHeader> headers = AllHeaders();
  std::set<int> serials, blocks;
  int highest = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    formats::MessageHeader& header = headers[i];
    if (header.serial == 0) continue;
    const bool repeated = serials.count(header.serial) > 0 || blocks.count(header.block) > 0;
    if (repeated || !BlockInRange(header.block) || BlockIsFree(header.block)) {
      std::fprintf(stderr, "bbs: message slot %zu cleared (repeated or without its text)\n", i + 1);
      header.serial = 0;
      header.conference = 0;
      WriteHeaderAt(static_cast<int>(i) + 1, header);
      continue;
    }
    serials.insert(header.serial);
    blocks.insert(header.block);
    if (header.serial > highest) highest = header.serial;
  }
  // Passes over the messages stop at the first unused slot: the messages
  // after one (a purge cut off in its compaction, or a header cleared
  // above) would stay out of sight.
  CloseGaps(headers);
  if (NEXTMSG <= highest) {
    std::fprintf(stderr, "bbs: message counter raised from %d to %d\n", NEXTMSG, highest + 1);
    NEXTMSG = highest + 1;
    WriteConfig();
  }
}

bool ReclaimOrphanBlocks() {
  std::set<int> named;
  for (const formats::MessageHeader& header : AllHeaders()) {
    if (header.serial != 0) named.insert(header.block);
  }
  bool freed = false;
  for (int block = 0; block < MAXMSGS; ++block) {
    if (named.count(block) || BlockIsFree(block)) continue;
    FreeMessageBlock(block);
    freed = true;
  }
  return freed;
}

}  // namespace bbs

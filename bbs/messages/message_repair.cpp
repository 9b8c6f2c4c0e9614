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

#include "bbs/messages/message_repair.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/serial_renumbering.h"
#include "formats/message_base_rules.h"
#include "formats/message_text.h"
#include "formats/serial_renumbering.h"

namespace bbs {

namespace {

constexpr std::int64_t kRunBytes = 1 << 20;

bool BlockInRange(int block) { return block >= 0 && block < SITE.MAXMSGS; }

// The blocks that used headers name.
std::vector<bool> NamedBlocks(const std::vector<formats::MessageHeader>& headers) {
  std::vector<bool> named(static_cast<std::size_t>(SITE.MAXMSGS), false);
  for (const formats::MessageHeader& header : headers) {
    if (header.serial != 0 && BlockInRange(header.block)) named[static_cast<std::size_t>(header.block)] = true;
  }
  return named;
}

// Which of the `wanted` blocks begin with a free record. The text file is
// read front to back in runs of about a megabyte, each from the first
// record of one wanted block to that of the last one it reaches, rather
// than with one read per block.
std::vector<bool> FreeBlocks(const std::vector<bool>& wanted) {
  std::vector<bool> free(wanted.size(), false);
  if (SITE.MAXLINES < 1) return free;
  const std::int64_t blockBytes = static_cast<std::int64_t>(SITE.MAXLINES) * formats::kMessageTextLength;
  const int perRun = static_cast<int>(std::max<std::int64_t>(1, kRunBytes / blockBytes));
  const int blocks = static_cast<int>(wanted.size());
  std::string bytes;
  for (int first = 0; first < blocks;) {
    if (!wanted[static_cast<std::size_t>(first)]) {
      ++first;
      continue;
    }
    int last = first;
    for (int block = first; block < std::min(blocks, first + perRun); ++block) {
      if (wanted[static_cast<std::size_t>(block)]) last = block;
    }
    const std::int64_t firstRecord = formats::TextRecordNumber(first, 1, SITE.MAXLINES);
    MSGTEXT.ReadRun(firstRecord, formats::TextRecordNumber(last, 1, SITE.MAXLINES) - firstRecord + 1, bytes);
    for (int block = first; block <= last; ++block) {
      if (!wanted[static_cast<std::size_t>(block)]) continue;
      const auto at = static_cast<std::size_t>((block - first) * blockBytes);
      free[static_cast<std::size_t>(block)] =
          formats::IsFreeTextRecord(std::string_view(bytes).substr(at, formats::kMessageTextLength));
    }
    first = last + 1;
  }
  return free;
}

}  // namespace

void RepairMessageBase() {
  if (SITE.MAXMSGS < 1 || SITE.MAXLINES < 1 || !MSGHEADERS.IsOpen() || !MSGTEXT.IsOpen()) return;
  std::vector<formats::MessageHeader> headers = AllHeaders();
  const std::vector<bool> freeBlocks = FreeBlocks(NamedBlocks(headers));
  formats::BaseSurveyor surveyor;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    formats::MessageHeader& header = headers[i];
    const bool textLost = header.serial != 0 && (!BlockInRange(header.block) ||
                                                 freeBlocks[static_cast<std::size_t>(header.block)]);
    const auto verdict = surveyor.Add(static_cast<std::int64_t>(i) + 1, header, textLost);
    // A repeated block is a copy a cut-off purge left; a repeated serial
    // with a block of its own is a message in its own right (a counter held
    // at the top of the field gave several the same serial): it stays, and
    // the renumbering below tells them apart.
    if (verdict == formats::BaseSurveyor::Verdict::kRepeatedBlock ||
        verdict == formats::BaseSurveyor::Verdict::kTextLost) {
      std::fprintf(stderr, "bbs: message slot %zu cleared (repeated or without its text)\n", i + 1);
      header.serial = 0;
      header.conference = 0;
      WriteHeaderAt(static_cast<int>(i) + 1, header);
    }
  }
  const formats::BaseSurvey& survey = surveyor.Survey();
  // Passes over the messages stop at the first unused slot: the messages
  // after one (a purge cut off in its compaction, or a header cleared
  // above) would stay out of sight.
  if (const std::size_t moved = MoveMessagesDown(headers)) {
    std::fprintf(stderr, "bbs: %zu messages moved down past unused slots\n", moved);
  }
  if (formats::NeedsRenumbering(survey, SITE.NEXTMSG)) {
    if (!survey.repeatedSerials.empty()) {
      std::fprintf(stderr, "bbs: %zu messages repeat the serial of another: renumbering\n",
                   survey.repeatedSerials.size());
    } else {
      std::fprintf(stderr, "bbs: message counter past %d: renumbering\n", formats::kHighestSerial);
    }
    if (RenumberSerials()) return;
  }
  if (formats::CounterBehind(survey, SITE.NEXTMSG)) {
    const int needed = formats::NeededCounter(survey, SITE.NEXTMSG);
    std::fprintf(stderr, "bbs: message counter raised from %d to %d\n", SITE.NEXTMSG, needed);
    SITE.NEXTMSG = needed;
    WriteConfig();
  }
}

bool ReclaimOrphanBlocks() {
  std::vector<bool> unnamed = NamedBlocks(AllHeaders());
  unnamed.flip();
  const std::vector<bool> free = FreeBlocks(unnamed);
  bool freed = false;
  for (int block = 0; block < SITE.MAXMSGS; ++block) {
    if (!unnamed[static_cast<std::size_t>(block)] || free[static_cast<std::size_t>(block)]) continue;
    FreeMessageBlock(block);
    freed = true;
  }
  return freed;
}

}  // namespace bbs

#include "bbs/messages/message_base.h"

#include <algorithm>
#include <utility>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_repair.h"
#include "formats/fields.h"
#include "formats/message_text.h"
#include "formats/serial_renumbering.h"

namespace bbs {

void ReadHeader() { TakeHeader(HeaderAt(MAIL.MNUM)); }

void TakeHeader(const formats::MessageHeader& header) { MAIL.header = header; }

void WriteHeader() {
  WriteHeaderAt(MAIL.MNUM, MAIL.header);
}

formats::MessageHeader HeaderAt(int slot) {
  return formats::DecodeMessageHeader(MSGHEADERS.Read(slot));
}

void WriteHeaderAt(int slot, const formats::MessageHeader& header) {
  MSGHEADERS.Write(slot, formats::EncodeMessageHeader(header));
}

std::vector<formats::MessageHeader> AllHeaders() { return HeadersFrom(1, SITE.MAXMSGS); }

std::vector<formats::MessageHeader> HeadersFrom(int first, int count) {
  std::vector<formats::MessageHeader> headers;
  if (first < 1) return headers;
  if (count > SITE.MAXMSGS - first + 1) count = SITE.MAXMSGS - first + 1;
  if (count < 1) return headers;
  headers.reserve(static_cast<std::size_t>(count));
  // Read in runs of about a megabyte into one buffer: the bytes of the
  // whole file never sit in memory beside their decoded headers.
  constexpr int kPerRun = (1 << 20) / static_cast<int>(formats::kMessageHeaderLength);
  std::string bytes;
  for (int at = first; at < first + count; at += kPerRun) {
    MSGHEADERS.ReadRun(at, std::min(kPerRun, first + count - at), bytes);
    for (std::size_t offset = 0; offset + formats::kMessageHeaderLength <= bytes.size();
         offset += formats::kMessageHeaderLength) {
      headers.push_back(formats::DecodeMessageHeader(
          std::string_view(bytes).substr(offset, formats::kMessageHeaderLength)));
    }
  }
  return headers;
}

void WriteHeaderRun(const std::vector<formats::MessageHeader>& headers, std::size_t from, std::size_t to) {
  to = std::min(to, headers.size());
  constexpr std::size_t kPerRun = (1 << 20) / formats::kMessageHeaderLength;
  std::string bytes;
  bytes.reserve(std::min(to - std::min(from, to), kPerRun) * formats::kMessageHeaderLength);
  for (std::size_t at = from; at < to; at += kPerRun) {
    bytes.clear();
    for (std::size_t i = at; i < std::min(to, at + kPerRun); ++i) bytes += formats::EncodeMessageHeader(headers[i]);
    MSGHEADERS.WriteRecords(static_cast<std::int64_t>(at) + 1, bytes);
  }
}

std::size_t MoveMessagesDown(std::vector<formats::MessageHeader>& headers) {
  const auto kept = static_cast<std::size_t>(std::count_if(
      headers.begin(), headers.end(), [](const formats::MessageHeader& header) { return header.serial != 0; }));
  std::size_t low = 0;
  std::size_t moved = 0;
  std::size_t firstChanged = headers.size();
  std::size_t lastChanged = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i].serial == 0) continue;
    if (i != low) {
      // A slot below `kept` takes a later message: what it held goes unused.
      if (i < kept) {
        headers[low] = std::move(headers[i]);
      } else {
        headers[low] = headers[i];
      }
      headers[i].serial = 0;
      headers[i].conference = 0;
      firstChanged = std::min(firstChanged, low);
      // A slot at or past `kept` keeps the one moved away, cleared.
      lastChanged = std::max(lastChanged, i >= kept ? i : low);
      ++moved;
    }
    ++low;
  }
  // Lowest slot first: a crash part-way leaves every slot below the last
  // run written final and every slot above it as it was, so a message is
  // at worst in both places, never in neither.
  if (moved > 0) WriteHeaderRun(headers, firstChanged, lastChanged + 1);
  return moved;
}

std::optional<int> FindFreeSlot() {
  std::vector<formats::MessageHeader> headers = HeadersFrom(1, formats::kMostMessages);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (headers[i].serial == 0) return static_cast<int>(i) + 1;
  }
  return std::nullopt;
}

namespace {

std::optional<int> FirstFreeBlock() {
  for (int block = 0; block < SITE.MAXMSGS; ++block) {
    if (formats::IsFreeTextRecord(MSGTEXT.Read(formats::TextRecordNumber(block, 1, SITE.MAXLINES)))) return block;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> FindFreeBlock() {
  std::optional<int> block = FirstFreeBlock();
  // Every slot has its block; none free while a slot is free means a save
  // was cut off after its text: give such blocks back and look again.
  if (!block && ReclaimOrphanBlocks()) block = FirstFreeBlock();
  return block;
}

std::vector<std::string> ReadMessageLines(int block) {
  std::vector<std::string> lines;
  if (SITE.MAXLINES < 1) return lines;
  std::string bytes = MSGTEXT.ReadRun(formats::TextRecordNumber(block, 1, SITE.MAXLINES), SITE.MAXLINES);
  for (std::size_t at = 0; at + formats::kMessageTextLength <= bytes.size(); at += formats::kMessageTextLength) {
    if (auto line = formats::DecodeTextRecord(std::string_view(bytes).substr(at, formats::kMessageTextLength))) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

void WriteMessageLines(int block, const std::vector<std::string>& lines) {
  // The records of the unused lines are written free too: a freeing cut
  // short by a crash can leave lines of the block's last message past its
  // first record, and they would show as part of this one.
  for (std::int64_t k = 1; k <= SITE.MAXLINES; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1);
    const bool used = at < lines.size() && !lines[at].empty();
    MSGTEXT.Write(formats::TextRecordNumber(block, k, SITE.MAXLINES),
                  used ? formats::EncodeTextRecord(lines[at]) : formats::FreeTextRecord());
  }
}

void FreeMessageBlock(int block) {
  MSGTEXT.WriteRun(formats::TextRecordNumber(block, 1, SITE.MAXLINES), SITE.MAXLINES, formats::FreeTextRecord());
}

void FreeMessageBlocks(std::vector<int> blocks) {
  if (SITE.MAXLINES < 1) return;
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  const auto blockBytes = static_cast<std::size_t>(SITE.MAXLINES) * formats::kMessageTextLength;
  // Blocks a few apart go in one write: the live blocks between them are
  // read and written back as they are.
  const std::size_t kGapBlocks = std::max<std::size_t>(1, (64 << 10) / blockBytes);
  const std::size_t kRunBlocks = std::max<std::size_t>(1, (1 << 20) / blockBytes);
  const std::string freeBlock = [&] {
    std::string bytes;
    for (int k = 0; k < SITE.MAXLINES; ++k) bytes += formats::FreeTextRecord();
    return bytes;
  }();
  std::string span;
  for (std::size_t first = 0; first < blocks.size();) {
    std::size_t last = first;
    while (last + 1 < blocks.size() &&
           static_cast<std::size_t>(blocks[last + 1] - blocks[last]) <= kGapBlocks &&
           static_cast<std::size_t>(blocks[last + 1] - blocks[first]) < kRunBlocks) {
      ++last;
    }
    const std::int64_t firstRecord = formats::TextRecordNumber(blocks[first], 1, SITE.MAXLINES);
    const auto count = static_cast<std::size_t>(blocks[last] - blocks[first] + 1);
    if (last == first + count - 1) {
      // Every block of the span is freed: nothing to read.
      span.clear();
      for (std::size_t n = 0; n < count; ++n) span += freeBlock;
    } else {
      MSGTEXT.ReadRun(firstRecord, static_cast<std::int64_t>(count) * SITE.MAXLINES, span);
      if (span.size() < count * blockBytes) {
        // The file ends inside the span: only the blocks themselves are written.
        for (std::size_t n = first; n <= last; ++n) FreeMessageBlock(blocks[n]);
        first = last + 1;
        continue;
      }
      for (std::size_t n = first; n <= last; ++n) {
        span.replace(static_cast<std::size_t>(blocks[n] - blocks[first]) * blockBytes, blockBytes, freeBlock);
      }
    }
    MSGTEXT.WriteRecords(firstRecord, span);
    first = last + 1;
  }
}

}  // namespace bbs

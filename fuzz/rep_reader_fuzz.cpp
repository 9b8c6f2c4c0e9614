// A caller's REP upload: the zip it comes in, read within small limits,
// and the reply blocks inside it (or the input itself as those blocks).
// A refused packet gives no message; one read whole gives the same
// replies when the board's own writer writes them again.
#include "formats/qwk_messages.h"
#include "formats/rep_reader.h"
#include "formats/zip_archive.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr char kBbsId[] = "KORVO";

void CheckRep(std::string_view bytes) {
  const formats::RepReadResult read = formats::ReadRep(bytes, kBbsId);
  if (!read.ok()) {
    fuzz::Require(read.messages.empty(), "a refused packet gives no message");
    return;
  }
  fuzz::Require(read.messages.size() <= bytes.size() / formats::kQwkBlockLength, "a message has a block at least");
  formats::QwkMessagesWriter writer(kBbsId);
  for (const formats::RepMessage& message : read.messages) {
    for (const std::string& line : message.lines) {
      fuzz::Require(line.find(formats::kQwkLineEnd) == std::string::npos, "a line holds no line end");
    }
    formats::QwkMessage again;
    again.number = message.conference;  // a reply's number field is its conference
    again.isPrivate = message.isPrivate;
    again.replyTo = message.replyTo;
    again.to = message.to;
    again.from = message.from;
    again.subject = message.subject;
    again.lines = message.lines;
    writer.Add(again);
  }
  const formats::RepReadResult back = formats::ReadRep(writer.bytes(), kBbsId);
  fuzz::Require(back.ok(), "the board's own writing reads back");
  fuzz::Require(back.messages.size() == read.messages.size(), "every reply reads back");
  for (std::size_t i = 0; i < back.messages.size(); ++i) {
    fuzz::Require(back.messages[i].conference == read.messages[i].conference, "the conference reads back");
    fuzz::Require(back.messages[i].isPrivate == read.messages[i].isPrivate, "privacy reads back");
    fuzz::Require(back.messages[i].replyTo == read.messages[i].replyTo, "the answered number reads back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const formats::ZipLimits limits{.maxEntries = 8, .maxTotalBytes = 1 << 20};
  const formats::ZipReadResult zip = formats::ReadZip(bytes, limits);
  if (zip.ok()) {
    fuzz::Require(zip.entries.size() <= limits.maxEntries, "no more entries than the limit");
    std::size_t total = 0;
    for (const formats::ZipEntry& entry : zip.entries) total += entry.data.size();
    fuzz::Require(total <= limits.maxTotalBytes, "no more bytes than the limit");
    if (const formats::ZipEntry* inner = formats::FindZipEntry(zip.entries, formats::RepMessagesName(kBbsId))) {
      CheckRep(inner->data);
    }
  } else {
    fuzz::Require(zip.entries.empty(), "a refused archive gives no entry");
  }
  CheckRep(bytes);
  return 0;
}

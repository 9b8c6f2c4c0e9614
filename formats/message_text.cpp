#include "formats/message_text.h"

namespace formats {

namespace {
constexpr char kCR = '\r';
constexpr std::size_t kMaxLineInRecord = kMessageTextLength - 1;
}  // namespace

std::string FreeTextRecord() { return std::string(kMessageTextLength, kFreeTextByte); }

std::string EncodeTextRecord(std::string_view line) {
  std::string record(line.substr(0, kMaxLineInRecord));
  // A record starting with 0xFF reads as free: the block would be taken for
  // the next message. 0xFF shows as a blank in code page 437, so a space
  // keeps the line's look.
  if (!record.empty() && record.front() == kFreeTextByte) record.front() = ' ';
  record += kCR;
  record.resize(kMessageTextLength, ' ');
  return record;
}

bool IsFreeTextRecord(std::string_view record) {
  return !record.empty() && record.front() == kFreeTextByte;
}

std::optional<std::string> DecodeTextRecord(std::string_view record) {
  if (IsFreeTextRecord(record)) return std::nullopt;
  // Missing bytes of a short record read as zeros, which are no CR and no space.
  std::string bytes(record.substr(0, kMessageTextLength));
  const std::size_t cr = bytes.find(kCR);
  if (cr != std::string::npos) return bytes.substr(0, cr);
  bytes.resize(kMessageTextLength, '\0');
  const std::size_t last = bytes.find_last_not_of(' ');
  bytes.erase(last == std::string::npos ? 0 : last + 1);
  return bytes;
}

std::int64_t TextRecordNumber(std::int64_t block, std::int64_t line, std::int64_t maxLines) {
  return block * maxLines + line;
}

}  // namespace formats

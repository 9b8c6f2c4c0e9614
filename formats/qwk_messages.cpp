/*
 * Lays messages out as fixed 128-byte blocks. Add builds the text through QwkTextBlocks first,
 * since the header has to state the block count, then fills a header of spaces by offset and
 * appends both to the buffer. The first block, the header and the text each have to be whole
 * blocks, because the record number Add returns is worked out from the buffer's size.
 */
#include "formats/qwk_messages.h"

#include "formats/fields.h"

namespace formats {

namespace {

void PutNumber(std::string& block, std::size_t offset, std::size_t width, std::uint32_t value) {
  PutText(block, offset, width, std::to_string(value));
}

void PutLe16(std::string& block, std::size_t offset, std::uint16_t value) {
  block[offset] = static_cast<char>(value & 0xFF);
  block[offset + 1] = static_cast<char>(value >> 8);
}

char Status(const QwkMessage& message) {
  if (message.isPrivate) return message.read ? '*' : '+';
  return message.read ? '-' : ' ';
}

}  // namespace

std::string QwkDate(std::string_view boardDate) {
  // MM-DD-YYYY: the month, the day and the last two digits of the year.
  if (boardDate.size() < 10) return std::string(boardDate.substr(0, 8));
  // "01-04-2027" gives "01-04-" and, from offset 8, "27".
  return std::string(boardDate.substr(0, 6)) + std::string(boardDate.substr(8, 2));
}

std::string QwkTime(std::string_view boardTime) { return std::string(boardTime.substr(0, 5)); }

std::string QwkTextBlocks(const QwkMessage& message) {
  std::string text;
  const auto line = [&text](std::string_view value) {
    text += value;
    text += kQwkLineEnd;
  };
  bool extended = false;
  const struct {
    const char* label;
    const std::string& value;
  } fields[] = {{"To: ", message.to}, {"From: ", message.from}, {"Subject: ", message.subject}};
  for (const auto& field : fields) {
    // A field of exactly 25 characters fits the header and gets no line here.
    if (field.value.size() <= kQwkFieldLength) continue;
    line(field.label + field.value);
    extended = true;
  }
  if (extended) line("");
  for (const std::string& value : message.lines) line(value);
  // 22 bytes get 106 spaces. The outer modulo turns 128 into 0, so text that is already whole
  // blocks, or empty, gets none.
  text.append((kQwkBlockLength - text.size() % kQwkBlockLength) % kQwkBlockLength, ' ');
  return text;
}

QwkMessagesWriter::QwkMessagesWriter(std::string_view producer) : bytes_(PadText(producer, kQwkBlockLength)) {}

std::uint32_t QwkMessagesWriter::Add(const QwkMessage& message) {
  const std::string text = QwkTextBlocks(message);
  // What is not set below stays blank: the password, the byte at 127, and the reply number when
  // replyTo is 0.
  std::string header(kQwkBlockLength, ' ');
  header[0] = Status(message);
  PutNumber(header, 1, 7, message.number);
  PutText(header, 8, 8, message.date);
  PutText(header, 16, 5, message.time);
  PutText(header, 21, kQwkFieldLength, message.to);
  PutText(header, 46, kQwkFieldLength, message.from);
  PutText(header, 71, kQwkFieldLength, message.subject);
  if (message.replyTo != 0) PutNumber(header, 108, 8, message.replyTo);
  PutNumber(header, 116, 6, static_cast<std::uint32_t>(1 + text.size() / kQwkBlockLength));
  header[122] = kQwkActive;
  PutLe16(header, 123, message.conference);
  ++count_;
  PutLe16(header, 125, static_cast<std::uint16_t>(count_ & 0xFFFF));
  // Taken before the buffer grows: with just the first block there, 128 / 128 + 1 gives 2.
  const auto record = static_cast<std::uint32_t>(bytes_.size() / kQwkBlockLength + 1);
  bytes_ += header;
  bytes_ += text;
  return record;
}

}  // namespace formats

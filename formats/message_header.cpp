/*
 * Converts between the 114 bytes of a stored message header and a MessageHeader. Decoding and
 * encoding share one layout table, so a change to it affects both alike.
 */
#include "formats/message_header.h"

#include <array>

#include "formats/fields.h"

namespace formats {

namespace {

using Field = RecordField<MessageHeader>;
// Each offset is the previous offset plus that field's width: conference at 78 takes two bytes, so
// subject starts at 80.
constexpr std::array<Field, 8> kLayout{
    TextField(0, 30, &MessageHeader::from),
    TextField(30, 30, &MessageHeader::to),
    TextField(60, 10, &MessageHeader::date),
    TextField(70, 8, &MessageHeader::time),
    Int16Field(78, &MessageHeader::conference),
    TextField(80, 30, &MessageHeader::subject),
    Int16Field(110, &MessageHeader::serial),
    Int16Field(112, &MessageHeader::block),
};
static_assert(FillsRecord<MessageHeader>(kLayout, kMessageHeaderLength));

}  // namespace

MessageHeader DecodeMessageHeader(std::string_view bytes) {
  return DecodeRecord<MessageHeader>(bytes, kMessageHeaderLength, kLayout);
}

std::string EncodeMessageHeader(const MessageHeader& header) {
  return EncodeRecord<MessageHeader>(header, kMessageHeaderLength, kLayout);
}

// Default texts are empty and are padded with blanks.
std::string EmptyMessageHeader() { return EncodeMessageHeader(MessageHeader{}); }

}  // namespace formats

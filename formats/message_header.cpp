#include "formats/message_header.h"

#include "formats/fields.h"

namespace formats {

namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kFrom{0, 30};
constexpr Field kTo{30, 30};
constexpr Field kDate{60, 10};
constexpr Field kTime{70, 8};
constexpr std::size_t kConference = 78;
constexpr Field kSubject{80, 30};
constexpr std::size_t kSerial = 110;
constexpr std::size_t kBlock = 112;

std::string Get(std::string_view record, Field field) {
  return GetText(record, field.offset, field.width);
}
void Put(std::string& record, Field field, std::string_view value) {
  PutText(record, field.offset, field.width, value);
}

}  // namespace

MessageHeader DecodeMessageHeader(std::string_view bytes) {
  const std::string record = ZeroFilled(bytes, kMessageHeaderLength);
  MessageHeader header;
  header.from = Get(record, kFrom);
  header.to = Get(record, kTo);
  header.date = Get(record, kDate);
  header.time = Get(record, kTime);
  header.conference = GetInt16(record, kConference);
  header.subject = Get(record, kSubject);
  header.serial = GetInt16(record, kSerial);
  header.block = GetInt16(record, kBlock);
  return header;
}

std::string EncodeMessageHeader(const MessageHeader& header) {
  std::string record(kMessageHeaderLength, '\0');
  Put(record, kFrom, header.from);
  Put(record, kTo, header.to);
  Put(record, kDate, header.date);
  Put(record, kTime, header.time);
  PutInt16(record, kConference, header.conference);
  Put(record, kSubject, header.subject);
  PutInt16(record, kSerial, header.serial);
  PutInt16(record, kBlock, header.block);
  return record;
}

std::string EmptyMessageHeader() { return EncodeMessageHeader(MessageHeader{}); }

}  // namespace formats

// The fixed-length records: message headers, user records and text
// records, decoded from whatever bytes a damaged file holds.
#include "formats/message_header.h"
#include "formats/message_text.h"
#include "formats/user_record.h"
#include "fuzz/fuzz_check.h"

namespace {

// Only the fields listed here are compared after a round trip, so a new header field needs its own
// term.
bool SameHeader(const formats::MessageHeader& a, const formats::MessageHeader& b) {
  return a.from == b.from && a.to == b.to && a.date == b.date && a.time == b.time &&
         a.conference == b.conference && a.subject == b.subject && a.serial == b.serial && a.block == b.block;
}

bool SameUser(const formats::UserRecord& a, const formats::UserRecord& b) {
  return a.password == b.password && a.name == b.name && a.phone == b.phone && a.refNumber == b.refNumber &&
         a.lastDate == b.lastDate && a.lastTime == b.lastTime && a.level == b.level && a.waiting == b.waiting;
}

}  // namespace

// The same bytes go to three decoders in turn, each reading from the start, and input of any
// length reaches them, even none.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);

  const formats::MessageHeader header = formats::DecodeMessageHeader(bytes);
  const std::string headerBytes = formats::EncodeMessageHeader(header);
  fuzz::Require(headerBytes.size() == formats::kMessageHeaderLength, "a header is 114 bytes");
  // This holds for short input as well, where there are too few bytes to compare with the
  // encoding.
  fuzz::Require(SameHeader(formats::DecodeMessageHeader(headerBytes), header), "a header reads back the same");
  // Only a full header can be compared byte for byte, and bytes past it are left out: of 200 input
  // bytes, the first 114 count.
  if (size >= formats::kMessageHeaderLength) {
    fuzz::Require(headerBytes == bytes.substr(0, formats::kMessageHeaderLength),
                  "a header read and written again is the same bytes");
  }

  const formats::UserRecord user = formats::DecodeUserRecord(bytes);
  const std::string userBytes = formats::EncodeUserRecord(user);
  fuzz::Require(userBytes.size() == formats::kUserRecordLength, "a user record is 76 bytes");
  fuzz::Require(SameUser(formats::DecodeUserRecord(userBytes), user), "a user record reads back the same");
  // A user record is shorter than a header, so an input of 76 to 113 bytes gets this check but not
  // the header's.
  if (size >= formats::kUserRecordLength) {
    fuzz::Require(userBytes == bytes.substr(0, formats::kUserRecordLength),
                  "a user record read and written again is the same bytes");
  }

  // Without a decoded line there is nothing to write back, so the remaining checks are skipped.
  if (const std::optional<std::string> line = formats::DecodeTextRecord(bytes)) {
    const std::string record = formats::EncodeTextRecord(*line);
    fuzz::Require(record.size() == formats::kMessageTextLength, "a text record is 80 bytes");
    fuzz::Require(!formats::IsFreeTextRecord(record), "a written line never reads as a free record");
    const std::optional<std::string> back = formats::DecodeTextRecord(record);
    fuzz::Require(back.has_value(), "a written line reads back");
    // A line of 79 bytes is the longest that must come back identical; from 80 on, it is only
    // required that some line reads back.
    if (line->size() < formats::kMessageTextLength) {
      fuzz::Require(*back == *line, "a written line reads back the same");
    }
  }
  return 0;
}

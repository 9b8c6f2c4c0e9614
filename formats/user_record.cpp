#include "formats/user_record.h"

#include <array>

#include "formats/fields.h"

namespace formats {

namespace {

constexpr std::size_t kRefNumberOffset = 52;
// Used by the table and by SetUserLevel, which writes this field without decoding the record.
constexpr std::size_t kLevelOffset = 72;

using Field = RecordField<UserRecord>;
constexpr std::array<Field, 8> kLayout{
    TextField(0, 10, &UserRecord::password),
    TextField(10, 30, &UserRecord::name),
    TextField(40, 12, &UserRecord::phone),
    Int16Field(kRefNumberOffset, &UserRecord::refNumber),
    TextField(54, 10, &UserRecord::lastDate),
    TextField(64, 8, &UserRecord::lastTime),
    Int16Field(kLevelOffset, &UserRecord::level),
    Int16Field(74, &UserRecord::waiting),
};
// Checked while compiling: the last field starts at 74 and takes 2 bytes, which ends at 76.
static_assert(FillsRecord<UserRecord>(kLayout, kUserRecordLength));

}  // namespace

UserRecord DecodeUserRecord(std::string_view bytes) {
  return DecodeRecord<UserRecord>(bytes, kUserRecordLength, kLayout);
}

std::string EncodeUserRecord(const UserRecord& user) {
  return EncodeRecord<UserRecord>(user, kUserRecordLength, kLayout);
}

void SetUserLevel(std::string& recordBytes, std::int16_t level) {
  // Brought to full length first, so that bytes 72 and 73 exist even in an empty string.
  recordBytes = ZeroFilled(recordBytes, kUserRecordLength);
  PutInt16(recordBytes, kLevelOffset, level);
}

void SetUserRefNumber(std::string& recordBytes, std::int16_t refNumber) {
  recordBytes = ZeroFilled(recordBytes, kUserRecordLength);
  PutInt16(recordBytes, kRefNumberOffset, refNumber);
}

}  // namespace formats

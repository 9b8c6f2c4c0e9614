#include "formats/user_record.h"

#include "formats/fields.h"

namespace formats {

namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kPassword{0, 10};
constexpr Field kName{10, 30};
constexpr Field kPhone{40, 12};
constexpr std::size_t kRefNumber = 52;
constexpr Field kLastDate{54, 10};
constexpr Field kLastTime{64, 8};
constexpr std::size_t kLevel = 72;
constexpr std::size_t kWaiting = 74;

std::string Get(std::string_view record, Field field) {
  return GetText(record, field.offset, field.width);
}
void Put(std::string& record, Field field, std::string_view value) {
  PutText(record, field.offset, field.width, value);
}

}  // namespace

UserRecord DecodeUserRecord(std::string_view bytes) {
  const std::string record = ZeroFilled(bytes, kUserRecordLength);
  UserRecord user;
  user.password = Get(record, kPassword);
  user.name = Get(record, kName);
  user.phone = Get(record, kPhone);
  user.refNumber = GetInt16(record, kRefNumber);
  user.lastDate = Get(record, kLastDate);
  user.lastTime = Get(record, kLastTime);
  user.level = GetInt16(record, kLevel);
  user.waiting = GetInt16(record, kWaiting);
  return user;
}

std::string EncodeUserRecord(const UserRecord& user) {
  std::string record(kUserRecordLength, '\0');
  Put(record, kPassword, user.password);
  Put(record, kName, user.name);
  Put(record, kPhone, user.phone);
  PutInt16(record, kRefNumber, user.refNumber);
  Put(record, kLastDate, user.lastDate);
  Put(record, kLastTime, user.lastTime);
  PutInt16(record, kLevel, user.level);
  PutInt16(record, kWaiting, user.waiting);
  return record;
}

void SetUserLevel(std::string& recordBytes, std::int16_t level) {
  recordBytes = ZeroFilled(recordBytes, kUserRecordLength);
  PutInt16(recordBytes, kLevel, level);
}

}  // namespace formats

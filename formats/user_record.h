// KORVOUSR.HDR: 76-byte user records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/site_files.h"

namespace formats {

struct UserRecord {
  std::string password;   // 10, space-filled
  std::string name;       // 30, space-filled
  std::string phone;      // 12, space-filled
  std::int16_t refNumber = 0;
  std::string lastDate;   // 10, "MM-DD-YYYY"
  std::string lastTime;   // 8, "HH:MM:SS"
  std::int16_t level = 0; // 0 = free record
  std::int16_t waiting = 0;
};

// Texts come back at their full field width, trailing spaces included.
// A short input (a record beyond the end of the file) reads as zero bytes.
UserRecord DecodeUserRecord(std::string_view bytes);
std::string EncodeUserRecord(const UserRecord& record);
// Sets only the security-level field of a record, as the setup program does.
void SetUserLevel(std::string& recordBytes, std::int16_t level);
// Sets only the new-mail mark of a record, every other byte kept.
void SetUserRefNumber(std::string& recordBytes, std::int16_t refNumber);

}  // namespace formats

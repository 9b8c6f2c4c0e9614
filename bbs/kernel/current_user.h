// The current caller's user record, held for the whole call, and the
// security levels that grant access.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/kernel/session_part.h"
#include "formats/user_record.h"

namespace bbs {

struct CurrentUserValues {
  int UREC = 0;                // record number; 0 until identified or registered
  formats::UserRecord record;  // as read (texts at their full width) or as being filled in
  bool registeredThisCall = false;  // NEWU ("Y"): this call registered a new user
};

// The record's fields under the names the board uses for them.
class CurrentUser : public SessionState<CurrentUserValues> {
 public:
  std::string& UNM = record.name;         // name
  std::string& UPW = record.password;     // password
  std::string& UPH = record.phone;        // phone
  std::int16_t& URN = record.refNumber;   // new-mail mark: NEXTMSG at the end of the last call
  std::string& UDL = record.lastDate;     // date of the last call
  std::string& UTL = record.lastTime;     // time of the last call
  std::int16_t& USL = record.level;       // security level; 0 marks a free record
  std::int16_t& UMW = record.waiting;     // messages waiting
};

inline CurrentUser USER;

// The first user record is the sysop's own.
inline constexpr int kSysopRecord = 1;

inline constexpr int kFileAreaLevel = 2000;
inline constexpr int kPrivateScanLevel = 4990;
inline constexpr int kSysopLevel = 5000;
inline constexpr int kSysopRecordLevel = 6000;

}  // namespace bbs

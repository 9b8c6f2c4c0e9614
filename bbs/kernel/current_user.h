// The current caller's user record, held for the whole call, and the
// security levels that grant access.
#pragma once

#include <string>

namespace bbs {

inline int UREC = 0;       // record number; 0 until identified or registered
inline std::string UNM;    // name (30 characters after a read)
inline std::string UPW;    // password (10 characters after a read)
inline std::string UPH;    // phone (12 characters after a read)
inline int URN = 0;        // new-mail mark: NEXTMSG at the end of the last call
inline std::string UDL;    // date of the last call
inline std::string UTL;    // time of the last call
inline int USL = 0;        // security level; 0 marks a free record
inline int UMW = 0;        // messages waiting

inline std::string NEWU;   // "Y": this call registered a new user

inline constexpr int kFileAreaLevel = 2000;
inline constexpr int kPrivateScanLevel = 4990;
inline constexpr int kSysopLevel = 5000;
inline constexpr int kSysopRecordLevel = 6000;

}  // namespace bbs

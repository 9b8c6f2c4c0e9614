// The names of the site's files, as bbssetup writes them and the board and
// the site check read them, and the record lengths of the record files.
#pragma once

#include <cstddef>

namespace formats {

// Written by bbssetup; KORVOCFG.DAT and KORVOMOD.CFG are read from the
// board's working directory, the rest from the data directory.
inline constexpr char kBoardConfigFile[] = "KORVOCFG.DAT";
inline constexpr char kModemConfigFile[] = "KORVOMOD.CFG";
inline constexpr char kUserFile[] = "KORVOUSR.HDR";
inline constexpr char kMessageHeaderFile[] = "KORVOMSG.HDR";
inline constexpr char kMessageTextFile[] = "KORVOMSG.DAT";
inline constexpr char kConferenceListFile[] = "KORVOCON.DAT";
inline constexpr char kCallersListFile[] = "KORVOLOG.DAT";
inline constexpr char kBulletinListFile[] = "KORVOBUL.DAT";

// Kept by the board in the data directory.
inline constexpr char kNameIndexFile[] = "KORVOUSR.REF";
inline constexpr char kActivityLogFile[] = "ACTIVITY.LOG";
inline constexpr char kNewUserLogFile[] = "NEWUSER.LOG";
inline constexpr char kJokesFile[] = "JOKES.TXT";
inline constexpr char kFileDirectoryFile[] = "FILESDIR.TXT";
inline constexpr char kCleanEndFile[] = "KORVOEND.DAT";  // the stamp of a clean end
inline constexpr char kSerialRenumberingFile[] = "KORVOSER.DAT";  // a renumbering under way
inline constexpr char kSiteLockFile[] = "KORVORUN.LCK";  // locked while a board or bbssetup runs

// The temporary names of the rewrites.
inline constexpr char kNameIndexTemporary[] = "TEMPUSER";
inline constexpr char kBulletinListTemporary[] = "KORVOBUL.TMP";
inline constexpr char kBulletinTemporary[] = "TEMPFILE";

// Record lengths of the record files.
inline constexpr std::size_t kUserRecordLength = 76;
inline constexpr std::size_t kMessageHeaderLength = 114;
inline constexpr std::size_t kMessageTextLength = 80;

}  // namespace formats

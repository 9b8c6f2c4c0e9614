// The small text files of a QWK packet, lines ended by CR LF:
// CONTROL.DAT (the board, the caller, the conferences), DOOR.ID (who made
// the packet and what control messages it takes), TOREADER.EXT (the
// QWKE conference flags, which also tell a reader to honour the long
// To:/From:/Subject: lines) and, in a reply packet, TODOOR.EXT (the
// conferences the caller added or dropped in the reader).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr std::string_view kQwkControlFile = "CONTROL.DAT";
inline constexpr std::string_view kQwkMessagesFile = "MESSAGES.DAT";
inline constexpr std::string_view kQwkDoorIdFile = "DOOR.ID";
inline constexpr std::string_view kQwkToReaderFile = "TOREADER.EXT";
inline constexpr std::string_view kQwkToDoorFile = "TODOOR.EXT";

struct QwkConference {
  std::uint16_t number = 0;
  std::string name;
};

struct QwkControl {
  std::string boardName;
  std::string place;      // city and state
  std::string phone;
  std::string sysopName;  // written as "NAME, Sysop"
  std::string bbsId;
  std::string date;       // MM-DD-YYYY
  std::string time;       // HH:MM:SS
  std::string userName;   // written in upper case
  std::uint32_t messageCount = 0;
  std::vector<QwkConference> conferences;  // at least one
  std::string welcomeFile;
  std::string newsFile;
  std::string goodbyeFile;
};

// The 11 header lines (the 11th the number of conferences minus one), a
// number and a name line per conference, the three screen file names.
std::string WriteQwkControl(const QwkControl& control);

struct QwkDoorId {
  std::string door;       // the program that made the packet
  std::string version;
  std::string system;     // the board software
  std::string controlName;  // addressee of ADD/DROP control messages
  bool addDrop = false;   // whether such messages are taken
  bool mixedCase = true;  // names and subjects keep their case
};

std::string WriteQwkDoorId(const QwkDoorId& door);

struct QwkAreaFlags {
  std::uint16_t conference = 0;
  bool selected = false;     // carried in this packet: 'a'
  bool privateOnly = false;  // 'P'
  bool publicOnly = false;   // 'O'
  bool forced = false;       // cannot be dropped: 'F'
  bool echo = false;         // carried on a network: 'E'
};

// "AREA <number> <flags>" a conference; `alias`, when given, as "ALIAS name".
std::string WriteQwkToReader(const std::vector<QwkAreaFlags>& areas, std::string_view alias = {});

struct QwkAreaChange {
  std::uint16_t conference = 0;
  bool add = false;  // false: dropped
};

// The changes in TODOOR.EXT, in order; lines of other kinds are skipped,
// a malformed AREA line is reported in `problems` (as its line number).
std::vector<QwkAreaChange> ReadQwkToDoor(std::string_view text, std::vector<int>* problems = nullptr);

}  // namespace formats

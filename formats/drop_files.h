// The drop files that door programs read to learn about the call: DOOR.SYS
// (the 52-line form), DORINFO1.DEF and door32.sys. Each is CR LF text, made
// here from the call's values, each value one line of printable characters
// (LogText); the board writes them before the door runs.
#pragma once

#include <string>

namespace formats {

struct DoorCall {
  int port = 0;              // 1 for COM1, 2 for COM2; 0 in a local session
  long speed = 0;            // the caller's bit/s; 0 in a local session
  std::string boardName;
  std::string sysopName;
  std::string userName;      // as on file, without its trailing blanks
  std::string phone;
  int level = 0;             // security level
  int record = 0;            // the user's record number
  int minutesLeft = 0;
  int secondsLeft = 0;
  bool ansi = false;
  bool expert = false;
  std::string lastDate;      // MM-DD-YYYY of the last call ("" before the first)
  std::string lastTime;      // HH:MM:SS of the last call
  std::string logonTime;     // HH:MM:SS of this call
  std::string dataDirectory;
};

// The 52 lines. The password line stays empty: a door has no need of the
// caller's password, and a drop file is no place to keep it.
std::string DoorSys(const DoorCall& call);
// The 13 lines: the board, the sysop's two names, the port, its settings,
// the caller's two names, graphics, level and minutes left.
std::string DorinfoDef(const DoorCall& call);
// The 11 lines. The door's line is its standard input (a terminal): comm
// type 1 with handle 0 for a call, type 0 for a local session.
std::string Door32Sys(const DoorCall& call);

}  // namespace formats

// The session state of one run: every value starts as listed here (and as
// InitGlobals sets it) at every start, because every call ends in a fresh
// execution of the program.
#pragma once

#include <string>
#include <vector>

namespace bbs {

inline const std::string kCR = "\r";
inline const std::string kCRLF = "\r\n";
inline const std::string kBEL = "\a";

// Output and input.
inline std::string MSG;    // the line to show next
inline std::string CR;     // line end appended to lines that end a paragraph
inline std::string EOL;    // this caller's line end: CR LF, or CR with line feeds off
inline std::string KEY;    // last key taken: "S" stop, "N" non-stop
inline std::string REPLY;  // the caller's last answer
inline std::string PAUSE;  // "P": ShowMsg pauses after its line
inline std::string ECHO;   // "N": typed characters echo as "*"; "L": as "*" on the local screen only
inline std::string CARRY;  // word carried to the next input line by word wrap

// The call.
inline std::string ONLINE;    // "O" remote caller, "W" waiting or local session, "" after the good-bye
inline int LOCAL = 0;         // 1: local session from the console (carrier not watched)
inline std::string BAUD;      // caller's speed
inline std::string CONMSG;    // "CONNECT 2400"
inline std::string CALLSPEC;  // port open text with the caller's speed
inline std::string LO;        // logon time HH:MM:SS
inline std::string SD;        // directory of the text screens (plain or colour)
inline std::string DF;        // path of the text file ShowTextFile shows next
inline int MIDFLAG = 0;       // 1: midnight passed during the call
inline int TIMEROFF = 0;      // 1: inactivity timer and auto resume off
inline int WARNS = 0;         // "Please Respond" warnings given this session
inline std::string PAGEON;    // "Y": the caller may page the sysop
inline int REGMENU = 1;       // 1: regular menus, 0: expert
inline std::string RESULT;    // last result code read from the modem while waiting
inline std::string SAVMODE;   // ONLINE as it was on entry to the sysop menu
inline std::string MAILDUE;   // "Y" from the logon welcome until the new-mail summary has run

// The last entry of the callers list.
inline std::string LASTNAME, LASTON, LASTOFF;

// Connect time, set by ConnectTime.
inline int CMIN = 0;
inline std::string CTIME;

// One-line jokes, 1..n (index 0 unused).
inline std::vector<std::string> JOKE;

}  // namespace bbs

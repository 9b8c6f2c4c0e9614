// The session values of one run, kept by the kernel: the input and output,
// the call, and the run's own marks. Every run starts from the values
// listed here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/session_part.h"
#include "platform/core/key.h"

namespace bbs {

inline const std::string kCR = "\r";
inline const std::string kCRLF = "\r\n";
inline const std::string kBEL = "\a";

// Who is on the line (ONLINE).
enum class Presence {
  kRemote,  // "O": a remote caller
  kLocal,   // "W": the board waits for a call, or a local session from the console
  kNone,    // "": the good-bye has run
};

// How typed characters echo (ECHO).
enum class Echo {
  kTyped,         // "": as typed
  kStars,         // "N": as "*"
  kStarsLocally,  // "L": as "*" on the local screen only
};

struct CallValues {
  // Output and input.
  std::string MSG;           // the line to show next
  std::string CR = kCRLF;    // line end appended to lines that end a paragraph
  std::string EOL = kCRLF;   // this caller's line end: CR LF, or CR with line feeds off
  platform::Key KEY;         // last key taken: "S" stop, "N" non-stop
  std::string REPLY;         // the caller's last answer
  bool pauseAfterLine = false;  // PAUSE ("P"): ShowMsg pauses after its line
  Echo echo = Echo::kTyped;     // ECHO
  std::string CARRY;         // word carried to the next input line by word wrap
  int pausePolls = 0;        // polls of the pause wait counted since the line was shown
  std::optional<std::string> localText;  // what the local screen shows in place of MSG, for a secret
  std::string received;      // bytes taken from the line but not yet used (read ahead)

  // The call.
  Presence presence = Presence::kNone;  // ONLINE
  bool localSession = false;  // LOCAL (1): a session from the console (carrier not watched)
  std::string BAUD;      // caller's speed
  std::string CONMSG;    // "CONNECT 2400"
  std::string CALLSPEC;  // port open text with the caller's speed
  std::string LO;        // logon time HH:MM:SS
  std::string SD;        // directory of the text screens (plain or colour)
  std::string DF;        // path of the text file ShowTextFile shows next
  bool midnightPassed = false;  // MIDFLAG (1): midnight passed during the call
  bool timersOff = false;       // TIMEROFF (1): inactivity timer and auto resume off
  int WARNS = 0;         // "Please Respond" warnings given this session
  bool pagingOn = true;      // PAGEON ("Y"): the caller may page the sysop
  bool regularMenus = true;  // REGMENU (1): regular menus; 0: expert
  std::string RESULT;    // last result code read from the modem while waiting
  Presence presenceBeforeSysop = Presence::kNone;  // SAVMODE: ONLINE on entry to the sysop menu
  bool newMailDue = false;  // MAILDUE ("Y"): from the logon welcome until the new-mail summary has run

  // The last entry of the callers list.
  std::string LASTNAME, LASTON, LASTOFF;

  // Connect time, set by ConnectTime.
  int CMIN = 0;
  std::string CTIME;

  // One-line jokes, 1..n (index 0 unused).
  std::vector<std::string> JOKE;

  // Condition code of the last failure the policy handled.
  int ERRNUM = 0;

  // The run's own marks.
  bool shuttingDown = false;  // the good-bye of a stop from outside has begun
  bool unclean = false;       // a failure this run: no clean-end stamp at its end
};

inline SessionState<CallValues> CALL;

}  // namespace bbs

#include "bbs/users/logon.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/users/name_index.h"
#include "bbs/users/registration.h"
#include "bbs/users/user_file.h"
#include "bbs/users/welcome.h"
#include "formats/fields.h"
#include "formats/log_lines.h"
#include "formats/modem_config.h"
#include "platform/clock.h"

namespace bbs {

namespace {

inline constexpr int kNameAttempts = 3;
inline constexpr int kPasswordAttempts = 3;
inline constexpr std::size_t kNameLength = 30;
inline constexpr std::size_t kPasswordLength = 10;

int nameAttempts = 0;
int passwordAttempts = 0;
int candidateRecord = 0;

// A rejected password leaves the caller unidentified: the record read for
// the check must not make the call count as that user's (the good-bye and
// the callers list go by UNM and UPW).
void RejectCandidate() {
  UREC = 0;
  UPW = "";
}

}  // namespace

Step SignOn() {
  LO = platform::TimeText();
  formats::ModemConfig port{MPORT, MBAUD, MPARITY, MDATA, MSTOP, MCS, MDS, MINIT};
  CALLSPEC = formats::PortSpec(port, BAUD);
  EOL = kCRLF;
  CR = EOL;
  WaitTxEmpty();
  Show("*************K*B*B*S**V*4.5************");
  ShowFile(DataPath("SIGNON.TXT"));
  platform::SleepMilliseconds(50);
  Show("******Caller*Info*Is*Kept*Private******" + CR);
  nameAttempts = 0;
  passwordAttempts = 0;
  Show("Last Logon was: " + LASTNAME + CR);
  AskOneKey("Use ANSI Color ? ");
  if (REPLY == "Y") {
    Show("Yes");
    SD = ANSIDIR;
    Show(" ");
    Show("\x1B[1;33mColor ON");
    LogActivity(" ANSI Color Used");
    return Next(CheckLogonTries);
  }
  Show("No");
  SD = DATADIR;
  Show(" ");
  Show("\x1B[8m\x1B[0mColor Off");
  return Next(CheckLogonTries);
}

Step CheckLogonTries() {
  if (nameAttempts == kNameAttempts) {
    Show("Sorry..Too Many Attempts !");
    return Next(Goodbye);
  }
  Show(" ");
  return Next(AskUserName);
}

Step AskUserName() {
  Show("                 |------------------------------|");
  AskLineUpper("Your Full Name -> ");
  // Blanks around a name are no part of it: " SYSOP" is the reserved word
  // too, and "JOHN DOE " finds JOHN DOE.
  const std::size_t first = REPLY.find_first_not_of(' ');
  REPLY = first == std::string::npos ? "" : REPLY.substr(first, REPLY.find_last_not_of(' ') + 1 - first);
  UNM = REPLY;
  if (REPLY.size() > kNameLength) {
    Show("Sorry, Keep under 30 Characters !");
    ++nameAttempts;
    return Next(CheckLogonTries);
  }
  ++nameAttempts;
  if (REPLY.empty()) return Next(CheckLogonTries);
  Show(" ");
  Show("Processing......" + CR);
  LogActivity(" Logon ", REPLY);
  if (REPLY.compare(0, 5, "SYSOP") == 0) {
    LogActivity(" Attempted Logon as SYSOP");
    return Next(SecurityViolation);
  }
  if (std::optional<int> record = LookUpName(REPLY)) {
    candidateRecord = *record;
    return Next(AskPassword);
  }
  Show("No Record on File" + kBEL);
  return Next(ConfirmNewName);
}

Step AskPassword() {
  for (;;) {
    Show(" ");
    Show("                 |----------|");
    ECHO = "N";
    AskLineUpper("Your Password  -> ");
    ECHO = "";
    if (REPLY.size() <= kPasswordLength) break;
  }
  UREC = candidateRecord;
  ReadUserRecord();
  LogActivity(" Password Used ", formats::Masked(REPLY));
  if (!UPW.empty() && UPW.front() == '@') {
    RejectCandidate();
    passwordAttempts = kPasswordAttempts - 1;
    return Next(BadPassword);
  }
  if (UPW == formats::PadText(REPLY, kPasswordLength)) return Next(Welcome);
  RejectCandidate();
  return Next(BadPassword);
}

Step BadPassword() {
  ++passwordAttempts;
  if (passwordAttempts == kPasswordAttempts) {
    Show("Incorrect Password.....Access denied !" + kBEL);
    return Next(SecurityViolation);
  }
  return Next(AskPassword);
}

Step SecurityViolation() {
  Show("Security Violation #27: -<AUTO LOGOFF ACTIVATED>-" + kBEL);
  Restart();
}

}  // namespace bbs

/*
 * Takes a caller from the sign-on screen to Welcome, to registration, or to the end of the call.
 * Each step returns the next one, so what must outlast a step lives in shared state: the typed
 * name in USER.UNM, the record found for it in USERS.candidateRecord, and the two attempt counters
 * in USERS. SignOn must run first, since it zeroes those counters.
 */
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
#include "bbs/users/users_state.h"
#include "bbs/users/welcome.h"
#include "formats/fields.h"
#include "formats/log_lines.h"
#include "formats/modem_config.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {

inline constexpr int kNameAttempts = 3;
inline constexpr int kPasswordAttempts = 3;
inline constexpr std::size_t kNameLength = 30;
inline constexpr std::size_t kPasswordLength = 10;

// A rejected password leaves the caller unidentified: the record read for
// the check must not make the call count as that user's (the good-bye and
// the callers list go by UNM and UPW).
void RejectCandidate() {
  USER.UREC = 0;
  USER.UPW = "";
}

}  // namespace

Step SignOn() {
  CALL.LO = platform::TimeText();
  formats::ModemConfig port{SITE.modem.MPORT, SITE.modem.MBAUD, SITE.modem.MPARITY, SITE.modem.MDATA,
                            SITE.modem.MSTOP, SITE.modem.MCS,   SITE.modem.MDS,     SITE.modem.MINIT};
  CALL.CALLSPEC = formats::PortSpec(port, CALL.BAUD);
  CALL.EOL = kCRLF;
  CALL.CR = CALL.EOL;
  WaitTxEmpty();
  Show("*************K*B*B*S**V*4.5************");
  ShowFile(DataPath("SIGNON.TXT"));
  platform::SleepMilliseconds(50);
  Show("******Caller*Info*Is*Kept*Private******" + CALL.CR);
  USERS.nameAttempts = 0;
  USERS.passwordAttempts = 0;
  Show("Last Logon was: " + CALL.LASTNAME + CALL.CR);
  AskOneKey("Use ANSI Color ? ");
  if (CALL.REPLY == "Y") {
    Show("Yes");
    // The colour answer picks the directory for later screens; registration, for one, shows
    // NEWUSER.TXT from it.
    CALL.SD = SITE.ANSIDIR;
    Show(" ");
    Show("\x1B[1;33mColor ON");
    LogActivity(" ANSI Color Used");
    return Next(CheckLogonTries);
  }
  Show("No");
  CALL.SD = SITE.DATADIR;
  Show(" ");
  Show("\x1B[8m\x1B[0mColor Off");
  return Next(CheckLogonTries);
}

// Tested before the name is asked, so a third name is still handled in full and only a return here
// after it ends the call. The test for equality is enough because AskUserName adds exactly one
// each time.
Step CheckLogonTries() {
  if (USERS.nameAttempts == kNameAttempts) {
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
  const std::size_t first = CALL.REPLY.find_first_not_of(' ');
  // The length is last + 1 - first: for "  SYSOP" that is 6 + 1 - 2 = 5. A reply of blanks alone
  // becomes empty.
  CALL.REPLY = first == std::string::npos ? "" : CALL.REPLY.substr(first, CALL.REPLY.find_last_not_of(' ') + 1 - first);
  USER.UNM = CALL.REPLY;
  if (CALL.REPLY.size() > kNameLength) {
    Show("Sorry, Keep under 30 Characters !");
    ++USERS.nameAttempts;
    return Next(CheckLogonTries);
  }
  ++USERS.nameAttempts;
  if (CALL.REPLY.empty()) return Next(CheckLogonTries);
  Show(" ");
  Show("Processing......" + CALL.CR);
  LogActivity(" Logon ", CALL.REPLY);
  // Only the first five characters count: SYSOPX is refused, MY SYSOP goes on to the lookup.
  if (CALL.REPLY.compare(0, 5, "SYSOP") == 0) {
    LogActivity(" Attempted Logon as SYSOP");
    return Next(SecurityViolation);
  }
  if (std::optional<int> record = LookUpName(CALL.REPLY)) {
    USERS.candidateRecord = *record;
    return Next(AskPassword);
  }
  Show("No Record on File" + kBEL);
  return Next(ConfirmNewName);
}

Step AskPassword() {
  for (;;) {
    Show(" ");
    Show("                 |----------|");
    CALL.ECHO = "N";
    AskLineUpper("Your Password  -> ");
    CALL.ECHO = "";
    // A reply of 11 or more characters is asked again without being logged or counted as an
    // attempt.
    if (CALL.REPLY.size() <= kPasswordLength) break;
  }
  USER.UREC = USERS.candidateRecord;
  ReadUserRecord();
  LogActivity(" Password Used ", formats::Masked(CALL.REPLY));
  if (!USER.UPW.empty() && USER.UPW.front() == '@') {
    RejectCandidate();
    // BadPassword adds one before it compares, so 2 becomes 3 and the call ends at this first try.
    USERS.passwordAttempts = kPasswordAttempts - 1;
    return Next(BadPassword);
  }
  // The stored password fills its field with blanks, so the reply is padded to 10 before
  // comparing: SECRET gets four. On a match the record just read stays in USER for Welcome.
  if (USER.UPW == formats::PadText(CALL.REPLY, kPasswordLength)) return Next(Welcome);
  RejectCandidate();
  return Next(BadPassword);
}

Step BadPassword() {
  ++USERS.passwordAttempts;
  if (USERS.passwordAttempts == kPasswordAttempts) {
    Show("Incorrect Password.....Access denied !" + kBEL);
    return Next(SecurityViolation);
  }
  return Next(AskPassword);
}

// Nothing is returned after Restart, which ends the run instead of coming back.
Step SecurityViolation() {
  Show("Security Violation #27: -<AUTO LOGOFF ACTIVATED>-" + kBEL);
  Restart();
}

}  // namespace bbs

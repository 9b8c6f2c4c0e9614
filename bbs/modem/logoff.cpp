/*
 * Ends a call: the good-bye texts, the hang-up, the stored records and the restart. Control passes
 * through Next from ShutdownGoodbye to Goodbye to EndOfCall, and USER, CALL and SITE carry the
 * call's data between them. Goodbye and EndOfCall put the same test to USER, so a call without a
 * logged-on user skips the texts and gets the hang-up entry instead of a named one.
 */
#include "bbs/modem/logoff.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/logs.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/timers.h"
#include "bbs/users/name_index.h"
#include "bbs/users/user_file.h"
#include "formats/callers_list.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "platform/core/clock.h"

namespace bbs {

Step Goodbye() {
  ClrTheScreenAnReSetStatusBar();
  if (USER.UREC == 0 || USER.UNM.empty() || USER.UPW.empty()) return Next(EndOfCall);
  Show(" ");
  Show("You Logged On At : " + CALL.LO);
  Show("It Is Now        : " + platform::TimeText());
  Show("The Date Is      : " + platform::DateText());
  ConnectTime();
  Show("Connect Time     : " + CALL.CTIME);
  Show(" ");
  Show("You Were Caller Number [" + formats::NumberDisplay(SITE.CNUM) + " ]");
  ShowTrimmed("Good-Bye an 73's : " + USER.UNM);
  Show("Please call again !" + CALL.CR);
  LogActivity(" GoodBy/SignOff");
  ShowFile(CALL.SD + "\\SIGNOFF.TXT");
  CALL.ONLINE = "";
  if (USER.NEWU == "Y") {
    SortUserIndex();
    USER.NEWU = "";
  }
  ClosePort();
  // Last call, cleared waiting count and new-mail mark are set together before the one write. With
  // NEXTMSG at 17 the record keeps 17.
  USER.UDL = platform::DateText();
  USER.UTL = platform::TimeText();
  USER.UMW = 0;
  USER.URN = formats::ToInt16(SITE.NEXTMSG);
  WriteUserRecord();
  return Next(EndOfCall);
}

Step ShutdownGoodbye() {
  Show("Sorry, System Failure, SHUTTING DOWN, call back later.");
  return Next(Goodbye);
}

void LogHangupCall() {
  // One clock reading serves as logon and logoff, so the entry shows a call of no length.
  std::string now = platform::TimeText();
  AppendCallerEntry(std::string(formats::kHangupCallName), now, now);
}

Step EndOfCall() {
  // The number rises after Goodbye has shown it: caller 41 is told 41, and 42 is stored.
  WriteConfig(/*raiseCallerNumber=*/true);
  // Nobody is logged on until a password was accepted or a registration
  // stored its record (UREC): a name and password typed into a registration
  // that was then abandoned do not make the call a user's.
  if (USER.UREC == 0 || USER.UNM.empty() || USER.UPW.empty()) {
    LogHangupCall();
    LogActivity(" No Response,then Auto-HangUp !");
    // EndCallRestart must not come back: a return here would add a second entry for the same call.
    EndCallRestart();
  }
  AppendCallerEntry(USER.UNM, CALL.LO, platform::TimeText());
  EndCallRestart();
}

}  // namespace bbs

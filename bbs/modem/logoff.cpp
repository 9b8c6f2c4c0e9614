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
#include "formats/items.h"
#include "platform/clock.h"

namespace bbs {

Step Goodbye() {
  ClrTheScreenAnReSetStatusBar();
  if (UREC == 0 || UNM.empty() || UPW.empty()) return Next(EndOfCall);
  Show(" ");
  Show("You Logged On At : " + LO);
  Show("It Is Now        : " + platform::TimeText());
  Show("The Date Is      : " + platform::DateText());
  ConnectTime();
  Show("Connect Time     : " + CTIME);
  Show(" ");
  Show("You Were Caller Number [" + formats::NumberDisplay(CNUM) + " ]");
  ShowTrimmed("Good-Bye an 73's : " + UNM);
  Show("Please call again !" + CR);
  LogActivity(" GoodBy/SignOff");
  ShowFile(SD + "\\SIGNOFF.TXT");
  ONLINE = "";
  if (NEWU == "Y") {
    SortUserIndex();
    NEWU = "";
  }
  ClosePort();
  UDL = platform::DateText();
  UTL = platform::TimeText();
  UMW = 0;
  URN = NEXTMSG;
  WriteUserRecord();
  return Next(EndOfCall);
}

Step ShutdownGoodbye() {
  Show("Sorry, System Failure, SHUTTING DOWN, call back later.");
  return Next(Goodbye);
}

void LogHangupCall() {
  std::string now = platform::TimeText();
  AppendCallerEntry(std::string(formats::kHangupCallName), now, now);
}

Step EndOfCall() {
  WriteConfig(/*raiseCallerNumber=*/true);
  // Nobody is logged on until a password was accepted or a registration
  // stored its record (UREC): a name and password typed into a registration
  // that was then abandoned do not make the call a user's.
  if (UREC == 0 || UNM.empty() || UPW.empty()) {
    LogHangupCall();
    LogActivity(" No Response,then Auto-HangUp !");
    EndCallRestart();
  }
  AppendCallerEntry(UNM, LO, platform::TimeText());
  EndCallRestart();
}

}  // namespace bbs

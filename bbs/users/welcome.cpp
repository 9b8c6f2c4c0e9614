#include "bbs/users/welcome.h"

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "bbs/users/user_file.h"
#include "formats/items.h"
#include "platform/clock.h"

namespace bbs {

namespace {

const std::string kRule(43, '=');

void PressAnyKey() { AskOneKey("Press any key to continue ....."); }

}  // namespace

Step Welcome() {
  DF = "";
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP BBS Screen ANYTIME !" + kBEL + CR);
  platform::SleepSeconds(2);
  ShowFile(SD + "\\WELCOME.TXT");
  Show(" ");
  PressAnyKey();
  ClrTheScreenAnReSetStatusBar();
  Show(" " + CR);
  Show(kRule);
  Show("You are Caller Number............ [" + formats::NumberDisplay(CNUM) + " ]");
  Show("You Have Security Level.......... [" + formats::NumberDisplay(USL) + " ]");
  Show("Today's Logon at  : " + LO + " On " + platform::DateText());
  Show("Last Logon was at : " + UTL + " On " + UDL);
  Show(kRule + CR);
  PressAnyKey();
  Show(" " + CR);
  ShowFile(DataPath("TODAY.TXT"));
  Show(" " + CR);
  PressAnyKey();
  MAILDUE = "Y";
  // The logon was called by the answering; the call goes on there.
  return Return(MainMenu);
}

Step ShowUserStats() {
  Show(" ");
  Show("The time is    : " + platform::TimeText());
  Show("The Date is    : " + platform::DateText());
  Show("Security Level :" + formats::NumberDisplay(USL));
  ConnectTime();
  Show("Connect time   : " + CTIME);
  Show(" ");
  PressAnyKey();
  return Next(MainMenu);
}

Step AlterOwnRecord() {
  Show(" ");
  ShowSecret("(1) Your Password     : ", UPW);
  Show("(2) Your Phone Number : " + UPH);
  do {
    Show(" ");
    AskOneKey("Choice: (1), (2), (S),ave or (Q)uit => ");
  } while (REPLY.empty());
  if (REPLY == "1") {
    Show("Changing Password");
    return Next(ChangeOwnPassword);
  }
  if (REPLY == "2") {
    Show("Changing Phone # ");
    return Next(ChangeOwnPhone);
  }
  if (REPLY == "S") {
    Show("Now Saveing");
    WriteUserRecord();
    return Next(MainMenu);
  }
  if (REPLY == "Q") {
    Show(" ");
    return Next(MainMenu);
  }
  return Next(ChangeOwnPassword);
}

Step ChangeOwnPassword() {
  for (;;) {
    Show(" ");
    ECHO = "L";
    AskLineUpper("Select a New Password => ");
    ECHO = "";
    if (REPLY.empty()) return Next(AlterOwnRecord);
    std::string firstTyping = REPLY;
    Show(" ");
    Show("Double Checking Your New Password");
    ECHO = "N";
    AskLineUpper("so Please Retype it for me here : ");
    ECHO = "";
    if (REPLY == firstTyping) {
      UPW = firstTyping;
      return Next(AlterOwnRecord);
    }
    Show(" ");
    Show("Oops, Error in entry. Retry:");
  }
}

Step ChangeOwnPhone() {
  Show(" ");
  AskLine("New Phone number (XXX-XXX-XXXX) => ");
  if (!REPLY.empty()) UPH = REPLY;
  return Next(AlterOwnRecord);
}

}  // namespace bbs

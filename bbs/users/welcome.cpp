/*
 * Shows the caller the welcome pages, his statistics, and a menu for changing his own password and
 * phone number. The two change steps put the new value into the current-user fields and return to
 * AlterOwnRecord, which shows them again; the file is written there on S, while Q leaves the new
 * values in the fields only.
 */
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
#include "platform/core/clock.h"

namespace bbs {

namespace {

const std::string kRule(43, '=');

void PressAnyKey() { AskOneKey("Press any key to continue ....."); }

}  // namespace

Step Welcome() {
  CALL.DF = "";
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP BBS Screen ANYTIME !" + kBEL + CALL.CR);
  platform::SleepSeconds(2);
  ShowFile(CALL.SD + "\\WELCOME.TXT");
  Show(" ");
  PressAnyKey();
  ClrTheScreenAnReSetStatusBar();
  Show(" " + CALL.CR);
  Show(kRule);
  Show("You are Caller Number............ [" + formats::NumberDisplay(SITE.CNUM) + " ]");
  Show("You Have Security Level.......... [" + formats::NumberDisplay(USER.USL) + " ]");
  Show("Today's Logon at  : " + CALL.LO + " On " + platform::DateText());
  Show("Last Logon was at : " + USER.UTL + " On " + USER.UDL);
  Show(kRule + CALL.CR);
  PressAnyKey();
  Show(" " + CALL.CR);
  ShowFile(DataPath("TODAY.TXT"));
  Show(" " + CALL.CR);
  PressAnyKey();
  CALL.MAILDUE = "Y";
  // The logon was called by the answering; the call goes on there.
  return Return(MainMenu);
}

Step ShowUserStats() {
  Show(" ");
  Show("The time is    : " + platform::TimeText());
  Show("The Date is    : " + platform::DateText());
  Show("Security Level :" + formats::NumberDisplay(USER.USL));
  // Has to run before the next line, which shows the text it leaves in CALL.CTIME.
  ConnectTime();
  Show("Connect time   : " + CALL.CTIME);
  Show(" ");
  PressAnyKey();
  return Next(MainMenu);
}

Step AlterOwnRecord() {
  Show(" ");
  ShowSecret("(1) Your Password     : ", USER.UPW);
  Show("(2) Your Phone Number : " + USER.UPH);
  do {
    Show(" ");
    AskOneKey("Choice: (1), (2), (S),ave or (Q)uit => ");
  } while (CALL.REPLY.empty());
  if (CALL.REPLY == "1") {
    Show("Changing Password");
    return Next(ChangeOwnPassword);
  }
  if (CALL.REPLY == "2") {
    Show("Changing Phone # ");
    return Next(ChangeOwnPhone);
  }
  if (CALL.REPLY == "S") {
    Show("Now Saveing");
    WriteUserRecord();
    return Next(MainMenu);
  }
  if (CALL.REPLY == "Q") {
    Show(" ");
    return Next(MainMenu);
  }
  // Any other key ends up here, so X asks for a new password just as 1 does, but without the
  // heading.
  return Next(ChangeOwnPassword);
}

Step ChangeOwnPassword() {
  for (;;) {
    Show(" ");
    CALL.ECHO = "L";
    AskLineUpper("Select a New Password => ");
    CALL.ECHO = "";
    if (CALL.REPLY.empty()) return Next(AlterOwnRecord);
    // Copied because the second question puts its own reply into CALL.REPLY.
    std::string firstTyping = CALL.REPLY;
    Show(" ");
    Show("Double Checking Your New Password");
    CALL.ECHO = "N";
    AskLineUpper("so Please Retype it for me here : ");
    CALL.ECHO = "";
    if (CALL.REPLY == firstTyping) {
      // The field takes the whole typing; a text over ten characters is cut when the record is
      // written.
      USER.UPW = firstTyping;
      return Next(AlterOwnRecord);
    }
    Show(" ");
    Show("Oops, Error in entry. Retry:");
  }
}

Step ChangeOwnPhone() {
  Show(" ");
  // Not AskLineUpper: the number is kept as typed, small letters included, and an empty reply
  // keeps the old one.
  AskLine("New Phone number (XXX-XXX-XXXX) => ");
  if (!CALL.REPLY.empty()) USER.UPH = CALL.REPLY;
  return Next(AlterOwnRecord);
}

}  // namespace bbs

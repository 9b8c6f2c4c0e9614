#include "bbs/users/registration.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/logs.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/users/logon.h"
#include "bbs/users/name_index.h"
#include "bbs/users/user_file.h"
#include "bbs/users/welcome.h"
#include "formats/items.h"
#include "formats/log_lines.h"
#include "platform/clock.h"

namespace bbs {

namespace {
inline constexpr std::size_t kPhoneLength = 12;
inline constexpr std::size_t kPasswordLength = 10;
const std::string kRule(58, '=');
}  // namespace

Step ConfirmNewName() {
  // A name the index could not give back whole (it would be split when
  // read) is not registered.
  if (!formats::StorableAsTextItem(UNM)) {
    Show("Sorry, that Name can not be Registered !" + kBEL);
    return Next(CheckLogonTries);
  }
  Show(" ");
  AskOneKey("Recheck, Is your name spelled correctly ? ");
  if (REPLY == "Y") {
    NEWU = "Y";
    Show("Yes" + CR);
    return Next(ShowRegistrationRules);
  }
  Show("No" + CR);
  return Next(CheckLogonTries);
}

Step ShowRegistrationRules() {
  Show(kRule);
  Show("Registration Requirments: Real Name, Real Phone number and");
  Show("reading of NEWUSER rules listed in Bulletin Department for");
  Show("permanent Regular User Access with Down Load privileges.");
  Show(kRule + CR);
  return Next(AskRegister);
}

Step AskRegister() {
  for (;;) {
    AskOneKey("(Y)es, I wish to Register; (N)o log me off => ");
    if (REPLY == "N") {
      Show("No, **<Auto LogOff>**");
      return Next(Goodbye);
    }
    if (REPLY == "Y") break;
  }
  Show("Yes" + CR);
  Show(" ");
  return Next(AskPhone);
}

Step AskPhone() {
  for (;;) {
    AskLineUpper("Phone # you are CALLING From [XXX-XXX-XXXX]=> ");
    if (REPLY.size() == kPhoneLength && REPLY.find('-') != std::string::npos) break;
    Show("Format MUST be as Indicated !");
  }
  UPH = REPLY;
  Show(" ");
  return Next(AskNewPassword);
}

Step AskNewPassword() {
  do {
    ECHO = "L";
    AskLineUpper("Create a Password [Not more than 10 Char.] => ");
    ECHO = "";
  } while (REPLY.size() > kPasswordLength);
  if (REPLY.empty()) return Next(CheckLogonTries);
  Show(" ");
  Show("Name         : " + UNM);
  Show("Phone Number : " + UPH);
  UPW = REPLY;
  ShowSecret("Password     : ", UPW);
  Show(" ");
  AskOneKey("Is the above information correct ? ");
  if (REPLY == "Y") {
    Show("Yes" + CR);
    return Next(StartNewUser);
  }
  Show("No" + CR);
  return Next(ConfirmNewName);
}

Step StartNewUser() {
  Show("Please wait.........processing !" + CR);
  URN = 1;
  UDL = platform::DateText();
  UTL = platform::TimeText();
  USL = NEWSEC;
  UMW = 0;
  UREC = 1;
  return Next(FindFreeRecord);
}

Step StoreNewUser() {
  if (UREC == 1) USL = kSysopRecordLevel;
  WriteUserRecord();
  AppendToNameIndex(UNM, UREC);
  return Next(ConfirmNewPassword);
}

Step ConfirmNewPassword() {
  for (;;) {
    ShowSecret("Your password is : ", UPW);
    LogActivity(" New User Password: ", formats::Masked(UPW));
    Show("Please REMEMBER it !");
    Show(" ");
    AskOneKey("Press any key to continue .....");
    Show(" ");
    Show(" ");
    Show(" ");
    ECHO = "N";
    AskLineUpper("Password Verification, Please Re-Enter => ");
    ECHO = "";
    if (REPLY == UPW) break;
  }
  Show(" ");
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP the Screen Anytime !" + CR);
  platform::SleepSeconds(1);
  LogNewUser();
  ShowFile(SD + "\\NEWUSER.TXT");
  AskOneKey("Press any key to continue .....");
  return Next(Welcome);
}

}  // namespace bbs

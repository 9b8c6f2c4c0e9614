/*
 * Registers a caller whose name was not on file. The steps collect name, phone and password in
 * USER, and neither the user file nor the index is written before StoreNewUser. FindFreeRecord
 * comes between StartNewUser and StoreNewUser, which relies on USER.UREC holding the record to
 * write. The caller then has to repeat the password before going on to Welcome.
 */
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
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/log_lines.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {
// The pattern XXX-XXX-XXXX makes 3 + 1 + 3 + 1 + 4 = 12 characters.
inline constexpr std::size_t kPhoneLength = 12;
inline constexpr std::size_t kPasswordLength = 10;
const std::string kRule(58, '=');
}  // namespace

// Expects the trimmed name in USER.UNM. It is entered from the logon and again from AskNewPassword
// when the caller rejects the details shown; a "No" here returns to the name question, where the
// attempts already counted still apply.
Step ConfirmNewName() {
  // A name the index could not give back whole (it would be split when
  // read) is not registered.
  if (!formats::StorableAsTextItem(USER.UNM)) {
    Show("Sorry, that Name can not be Registered !" + kBEL);
    return Next(CheckLogonTries);
  }
  Show(" ");
  AskOneKey("Recheck, Is your name spelled correctly ? ");
  if (CALL.REPLY == "Y") {
    USER.registeredThisCall = true;
    Show("Yes" + CALL.CR);
    return Next(ShowRegistrationRules);
  }
  Show("No" + CALL.CR);
  return Next(CheckLogonTries);
}

Step ShowRegistrationRules() {
  Show(kRule);
  Show("Registration Requirments: Real Name, Real Phone number and");
  Show("reading of NEWUSER rules listed in Bulletin Department for");
  Show("permanent Regular User Access with Down Load privileges.");
  Show(kRule + CALL.CR);
  return Next(AskRegister);
}

Step AskRegister() {
  for (;;) {
    AskOneKey("(Y)es, I wish to Register; (N)o log me off => ");
    if (CALL.REPLY == "N") {
      Show("No, **<Auto LogOff>**");
      return Next(Goodbye);
    }
    if (CALL.REPLY == "Y") break;
  }
  Show("Yes" + CALL.CR);
  Show(" ");
  return Next(AskPhone);
}

Step AskPhone() {
  for (;;) {
    AskLineUpper("Phone # you are CALLING From [XXX-XXX-XXXX]=> ");
    if (CALL.REPLY.size() == kPhoneLength && CALL.REPLY.find('-') != std::string::npos) break;
    Show("Format MUST be as Indicated !");
  }
  USER.UPH = CALL.REPLY;
  Show(" ");
  return Next(AskNewPassword);
}

Step AskNewPassword() {
  // The echo is put back on every pass, so the questions that follow show what is typed. A
  // password of 11 characters is asked for again; an empty one gives up the registration and
  // returns to the logon.
  do {
    CALL.echo = Echo::kStarsLocally;
    AskLineUpper("Create a Password [Not more than 10 Char.] => ");
    CALL.echo = Echo::kTyped;
  } while (CALL.REPLY.size() > kPasswordLength);
  if (CALL.REPLY.empty()) return Next(CheckLogonTries);
  Show(" ");
  Show("Name         : " + USER.UNM);
  Show("Phone Number : " + USER.UPH);
  USER.UPW = CALL.REPLY;
  ShowSecret("Password     : ", USER.UPW);
  Show(" ");
  AskOneKey("Is the above information correct ? ");
  if (CALL.REPLY == "Y") {
    Show("Yes" + CALL.CR);
    return Next(StartNewUser);
  }
  Show("No" + CALL.CR);
  return Next(ConfirmNewName);
}

Step StartNewUser() {
  Show("Please wait.........processing !" + CALL.CR);
  USER.URN = 1;
  USER.UDL = platform::DateText();
  USER.UTL = platform::TimeText();
  USER.USL = formats::ToInt16(SITE.NEWSEC);
  USER.UMW = 0;
  USER.UREC = 1;
  return Next(FindFreeRecord);
}

Step StoreNewUser() {
  // Has to come before the write: the sysop's record gets its own level in place of the NEWSEC
  // level set by StartNewUser.
  if (USER.UREC == kSysopRecord) USER.USL = kSysopRecordLevel;
  // Record first, index entry second. A run cut off between the two leaves a used record without a
  // name entry, which RepairNameIndex completes; the other way round it would find an entry for a
  // free record and drop it, losing the registration.
  WriteUserRecord();
  AppendToNameIndex(USER.UNM, USER.UREC);
  return Next(ConfirmNewPassword);
}

// The user is already stored here, so a caller who hangs up during the verification stays
// registered. Each mismatch shows the password again and logs another masked line; LogNewUser runs
// only once the reply matches.
Step ConfirmNewPassword() {
  for (;;) {
    ShowSecret("Your password is : ", USER.UPW);
    LogActivity(" New User Password: ", formats::Masked(USER.UPW));
    Show("Please REMEMBER it !");
    Show(" ");
    AskOneKey("Press any key to continue .....");
    Show(" ");
    Show(" ");
    Show(" ");
    CALL.echo = Echo::kStars;
    AskLineUpper("Password Verification, Please Re-Enter => ");
    CALL.echo = Echo::kTyped;
    if (CALL.REPLY == USER.UPW) break;
  }
  Show(" ");
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP the Screen Anytime !" + CALL.CR);
  platform::SleepSeconds(1);
  LogNewUser();
  ShowFile(CALL.SD + "\\NEWUSER.TXT");
  AskOneKey("Press any key to continue .....");
  return Next(Welcome);
}

}  // namespace bbs

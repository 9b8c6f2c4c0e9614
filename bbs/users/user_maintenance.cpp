#include "bbs/users/user_maintenance.h"

#include <optional>
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/typed_dates.h"
#include "bbs/users/name_index.h"
#include "bbs/users/user_file.h"
#include "formats/caller_text.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/user_record.h"

namespace bbs {

namespace {

inline constexpr int kHighestLevel = 6000;

// The removal of old users reads every record into the current-user fields;
// the operator's own record is read back before the menu.
int operatorRecord = 0;

void RememberOperator() { operatorRecord = UREC; }
void RestoreOperator() {
  UREC = operatorRecord;
  ReadUserRecord();
}

// The editor keeps the edited user's record apart from the current-user
// fields, which stay the operator's: whatever leaves the dialogue half-way
// (F4, an idle or lost line, midnight) leaves a call that is still his, and
// the good-bye writes his record and no other.
formats::UserRecord edited;
int editedRecord = 0;

bool MayMaintainUsers() { return USL >= kSysopLevel || ONLINE.empty(); }

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The stored password as the editor shows it: one "*" per character, the
// lock marker "@" shown as it is.
std::string MaskedPassword() {
  std::string password = Trimmed(edited.password);
  std::string shown(password.size(), '*');
  if (!password.empty() && password.front() == '@') shown.front() = '@';
  return shown;
}

void ShowEditedUser() {
  Show("");
  ShowTrimmed("    Name           : " + formats::PrintableOnly(edited.name));
  ShowTrimmed("(1) Password       : " + MaskedPassword());
  ShowTrimmed("(2) Phone Number   : " + formats::PrintableOnly(edited.phone));
  Show("(3) Last Ref Num   :" + formats::NumberDisplay(edited.refNumber));
  Show("    Date Last on   : " + edited.lastDate);
  Show("    Time Last on   : " + edited.lastTime);
  Show("(4) Security Level :" + formats::NumberDisplay(edited.level));
  Show("    Messages Wtng. :" + formats::NumberDisplay(edited.waiting));
  Show(" ");
}

// Writes the edited record; an operator who edited his own record goes on
// with it as written.
void WriteEditedUser() {
  USERFILE.Write(editedRecord, formats::EncodeUserRecord(edited));
  if (editedRecord == UREC) ReadUserRecord();
}

void RemoveFromIndex(const std::string& name) {
  std::vector<formats::NameIndexEntry> kept;
  for (formats::NameIndexEntry& entry : ReadNameIndex()) {
    if (entry.name != name) kept.push_back(std::move(entry));
  }
  RewriteNameIndex(kept);
}

Step EditFields();

Step AskUserToEdit() {
  for (;;) {
    Show(" ");
    AskLineUpper("User Name => ");
    if (REPLY.empty()) return Next(SysopMenu);
    Show("Please wait...while processing !");
    std::optional<int> record = LookUpName(REPLY);
    if (!record) {
      Show("User not found !");
      continue;
    }
    editedRecord = *record;
    edited = formats::DecodeUserRecord(USERFILE.Read(editedRecord));
    LogActivity(" Sysop Edited User ", edited.name);
    ShowEditedUser();
    return Next(EditFields);
  }
}

Step EditFields() {
  for (;;) {
    AskOneKey("Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => ");
    if (REPLY == "L") {
      Show("List");
      ShowEditedUser();
    } else if (REPLY == "Q") {
      Show("Quit");
      return Next(SysopMenu);
    } else if (REPLY == "S") {
      Show("Save");
      WriteEditedUser();
      return Next(SysopMenu);
    } else if (REPLY == "D") {
      Show("Delete");
      AskOneKey("Delete this user (Y/N) ? ");
      if (REPLY != "Y") {
        Show("No");
        continue;
      }
      Show("Yes");
      Show("Please Wait ...");
      edited.level = 0;
      WriteEditedUser();
      RemoveFromIndex(Trimmed(edited.name));
      return Next(SysopMenu);
    } else if (REPLY == "1") {
      Show("Password change ");
      ECHO = "L";
      AskLineUpper("New Password => ");
      ECHO = "";
      if (!REPLY.empty()) edited.password = REPLY;
    } else if (REPLY == "2") {
      Show("Phone Number Change");
      AskLineUpper("New Phone Number => ");
      if (!REPLY.empty()) edited.phone = REPLY;
    } else if (REPLY == "3") {
      Show("Reference #: Change");
      AskLineUpper("New Ref Num => ");
      if (!REPLY.empty()) edited.refNumber = formats::ToInt16(formats::LeadingNumber(REPLY));
    } else if (REPLY == "4") {
      Show("Change Security Level");
      AskLineUpper("New Security Level => ");
      double level = formats::LeadingNumber(REPLY);
      if (level > 0 && level <= kHighestLevel) edited.level = formats::ToInt16(level);
    } else {
      Show(REPLY + " Is invalid");
    }
  }
}

Step AskCutOffDate();

}  // namespace

Step EditUser() {
  if (!MayMaintainUsers()) return Next(SysopMenu);
  return Next(AskUserToEdit);
}

Step AskSortUsers() {
  Show(" ");
  Show("Alphabetizes USER list so [List User] works correctly");
  AskOneKey("Continue (Y/N) ?");
  if (REPLY == "Y") {
    Show("Yes");
    Show("Please wait...");
    SortUserIndex();
  }
  Show("No");
  return Next(SysopMenu);
}

Step DeleteOldUsers() {
  if (!MayMaintainUsers()) return Next(SysopMenu);
  return Next(AskCutOffDate);
}

namespace {

Step AskCutOffDate() {
  std::string cutOff;
  for (;;) {
    Show(" ");
    Show("Delete Users who havent Logged on");
    AskLineUpper("after <MM-DD-YYYY>, Enter Date => ");
    if (REPLY.empty()) return Next(SysopMenu);
    std::string problem = DateProblem(REPLY);
    if (problem.empty()) {
      cutOff = REPLY;
      break;
    }
    Show(problem);
  }
  Show("Users who have not Logged after " + cutOff + " will be removed" + kBEL);
  AskOneKey("Are You Sure (Y/N) ? ");
  if (REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  Show("Please wait...");
  RememberOperator();
  std::vector<formats::NameIndexEntry> kept;
  for (formats::NameIndexEntry& entry : ReadNameIndex()) {
    UREC = static_cast<int>(entry.record);
    if (UREC < 1) {
      kept.push_back(std::move(entry));
      continue;
    }
    ReadUserRecord();
    if (UREC != 1 && DateKey(UDL) <= DateKey(cutOff)) {
      USL = 0;
      WriteUserRecord();
    } else {
      kept.push_back(std::move(entry));
    }
  }
  RewriteNameIndex(kept);
  RestoreOperator();
  return Next(SysopMenu);
}

}  // namespace

}  // namespace bbs

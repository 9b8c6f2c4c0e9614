/*
 * Lets an operator edit or delete one user, remove users by the date of their last logon, and sort
 * the name index. The editor works on a copy in USERS, carried from AskUserToEdit to EditFields,
 * and the file changes only on Save or Delete. The removal by date instead runs the indexed
 * records through the current-user fields, so it has to bring the operator's own record back
 * before the menu. Deletion has two halves that belong together: level 0 frees the record, and the
 * name leaves the index.
 */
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
#include "bbs/users/users_state.h"
#include "formats/caller_text.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/user_record.h"

namespace bbs {

namespace {

inline constexpr int kHighestLevel = 6000;


// Only the record number is kept; RestoreOperator reads the fields again from the file.
void RememberOperator() { USERS.operatorRecord = USER.UREC; }
void RestoreOperator() {
  USER.UREC = USERS.operatorRecord;
  ReadUserRecord();
}

// Checked by EditUser and DeleteOldUsers before their first question; a refusal leads back to the
// sysop menu without a message.
bool MayMaintainUsers() { return USER.USL >= kSysopLevel || CALL.presence == Presence::kNone; }

// The stored password as the editor shows it: one "*" per character, the
// lock marker "@" shown as it is.
std::string MaskedPassword() {
  // The padding is taken off first so that it does not count: SECRET and four blanks show six
  // stars, and @ABC shows @***.
  std::string password = formats::Unpadded(USERS.edited.password);
  std::string shown(password.size(), '*');
  if (!password.empty() && password.front() == '@') shown.front() = '@';
  return shown;
}

void ShowEditedUser() {
  Show("");
  ShowTrimmed("    Name           : " + formats::PrintableOnly(USERS.edited.name));
  ShowTrimmed("(1) Password       : " + MaskedPassword());
  ShowTrimmed("(2) Phone Number   : " + formats::PrintableOnly(USERS.edited.phone));
  Show("(3) Last Ref Num   :" + formats::NumberDisplay(USERS.edited.refNumber));
  Show("    Date Last on   : " + USERS.edited.lastDate);
  Show("    Time Last on   : " + USERS.edited.lastTime);
  Show("(4) Security Level :" + formats::NumberDisplay(USERS.edited.level));
  Show("    Messages Wtng. :" + formats::NumberDisplay(USERS.edited.waiting));
  Show(" ");
}

// Writes the edited record; an operator who edited his own record goes on
// with it as written.
void WriteEditedUser() {
  USERFILE.Write(USERS.editedRecord, formats::EncodeUserRecord(USERS.edited));
  if (USERS.editedRecord == USER.UREC) ReadUserRecord();
}

void RemoveFromIndex(const std::string& name) {
  std::vector<formats::NameIndexEntry> kept;
  for (formats::NameIndexEntry& entry : ReadNameIndex()) {
    // The whole name has to be equal, so BOB stays when BOBBY is removed; if a name stands twice,
    // both entries go.
    if (entry.name != name) kept.push_back(std::move(entry));
  }
  RewriteNameIndex(kept);
}

Step EditFields();

Step AskUserToEdit() {
  for (;;) {
    Show(" ");
    AskLineUpper("User Name => ");
    if (CALL.REPLY.empty()) return Next(SysopMenu);
    Show("Please wait...while processing !");
    std::optional<int> record = LookUpName(CALL.REPLY);
    if (!record) {
      Show("User not found !");
      continue;
    }
    USERS.editedRecord = *record;
    USERS.edited = formats::DecodeUserRecord(USERFILE.Read(USERS.editedRecord));
    LogActivity(" Sysop Edited User ", USERS.edited.name);
    ShowEditedUser();
    return Next(EditFields);
  }
}

Step EditFields() {
  for (;;) {
    AskOneKey("Line Number, (D)elete, (L)ist, (S)ave, (Q)uit => ");
    if (CALL.REPLY == "L") {
      Show("List");
      ShowEditedUser();
    } else if (CALL.REPLY == "Q") {
      Show("Quit");
      return Next(SysopMenu);
    } else if (CALL.REPLY == "S") {
      Show("Save");
      WriteEditedUser();
      return Next(SysopMenu);
    } else if (CALL.REPLY == "D") {
      Show("Delete");
      AskOneKey("Delete this user (Y/N) ? ");
      if (CALL.REPLY != "Y") {
        Show("No");
        continue;
      }
      Show("Yes");
      Show("Please Wait ...");
      // Level 0 is what FindFreeRecord takes as free, so the record can be given to a new user.
      // Without the index step below, the old name would still lead to it.
      USERS.edited.level = 0;
      WriteEditedUser();
      RemoveFromIndex(formats::Unpadded(USERS.edited.name));
      return Next(SysopMenu);
    } else if (CALL.REPLY == "1") {
      Show("Password change ");
      // The echo mode belongs to the call and not to this question, so it is put back as soon as
      // the reply is in.
      CALL.echo = Echo::kStarsLocally;
      AskLineUpper("New Password => ");
      CALL.echo = Echo::kTyped;
      if (!CALL.REPLY.empty()) USERS.edited.password = CALL.REPLY;
    } else if (CALL.REPLY == "2") {
      Show("Phone Number Change");
      AskLineUpper("New Phone Number => ");
      if (!CALL.REPLY.empty()) USERS.edited.phone = CALL.REPLY;
    } else if (CALL.REPLY == "3") {
      Show("Reference #: Change");
      AskLineUpper("New Ref Num => ");
      if (!CALL.REPLY.empty()) USERS.edited.refNumber = formats::ToInt16(formats::LeadingNumber(CALL.REPLY));
    } else if (CALL.REPLY == "4") {
      Show("Change Security Level");
      AskLineUpper("New Security Level => ");
      double level = formats::LeadingNumber(CALL.REPLY);
      // Zero is refused because it marks a free record, and 6001 because it is above the highest
      // level; either leaves the level as it was.
      if (level > 0 && level <= kHighestLevel) USERS.edited.level = formats::ToInt16(level);
    } else {
      Show(CALL.REPLY + " Is invalid");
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
  if (CALL.REPLY == "Y") {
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
    if (CALL.REPLY.empty()) return Next(SysopMenu);
    std::string problem = DateProblem(CALL.REPLY);
    if (problem.empty()) {
      cutOff = CALL.REPLY;
      break;
    }
    Show(problem);
  }
  Show("Users who have not Logged after " + cutOff + " will be removed" + kBEL);
  AskOneKey("Are You Sure (Y/N) ? ");
  if (CALL.REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  Show("Please wait...");
  // Must come before the loop, which overwrites USER.UREC with the record of each entry.
  RememberOperator();
  std::vector<formats::NameIndexEntry> kept;
  for (formats::NameIndexEntry& entry : ReadNameIndex()) {
    USER.UREC = static_cast<int>(entry.record);
    // Records count from 1, so such an entry has none to read and is kept as it is.
    if (USER.UREC < 1) {
      kept.push_back(std::move(entry));
      continue;
    }
    ReadUserRecord();
    // The cut-off day itself counts as too old: with the 15th given, a last logon on the 15th is
    // removed and one on the 16th stays. Record 1 is spared whatever its date.
    if (USER.UREC != 1 && DateKey(USER.UDL) <= DateKey(cutOff)) {
      USER.USL = 0;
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

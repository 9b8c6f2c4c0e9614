/*
 * Writes and shows three text logs under the data directory: sysop activity, new users and the
 * day's callers. The activity and new-user logs have slots that can stay open between calls, so
 * code that deletes one closes its slot first, while the callers list is opened afresh for each
 * write. Sysop commands return the next step instead of calling the menu.
 */
#include "bbs/kernel/logs.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "formats/caller_text.h"
#include "formats/callers_list.h"
#include "formats/log_lines.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

std::string NowLine(std::string_view event) {
  return formats::ActivityLine(platform::DateText(), platform::TimeText(), event);
}

}  // namespace

// The slot is closed and reopened for each new user, so this works whether or not an earlier call
// or a reset left it open.
void LogNewUser() {
  NEWUSERLOG.Close();
  NEWUSERLOG.Open(DataPath(formats::kNewUserLogFile), /*ownerOnly=*/true);
  NEWUSERLOG.Write(formats::NewUserLine(platform::DateText(), platform::TimeText(), USER.UNM, USER.UPH));
}

void AppendCallerEntry(const std::string& name, const std::string& logon, const std::string& logoff) {
  platform::AppendToFile(DataPath(formats::kCallersListFile), formats::SerializeCallerEntry({name, logon, logoff}),
                         /*ownerOnly=*/true);
}

void ResetDailyLog() {
  // One clock reading fills both logon and logoff, so the placeholder's two times are equal.
  std::string now = platform::TimeText();
  // One rewrite in place of delete-then-append, so a crash never leaves the
  // list missing.
  platform::RewriteWholeFile(DataPath(formats::kCallersListFile), formats::SerializeCallerEntry(
                                                           {std::string(formats::kWaitingFirstCallName), now, now}),
                             /*ownerOnly=*/true);
}

Step ShowActivityLog() {
  ACTIVITYLOG.Close();
  Show(" ");
  Show("Dumping Activity Log.......");
  // Lines written before logs were kept free of control bytes are shown
  // without them.
  ShowFile(DataPath(formats::kActivityLogFile), formats::LogText);
  Show(" ");
  Show("End of Activity Log Display");
  // Reopened before the key prompt, because that wait can leave by a jump (F4, idle log-off) and
  // never come back here.
  ACTIVITYLOG.Open(DataPath(formats::kActivityLogFile), /*ownerOnly=*/true);
  AskOneKey("Press any key to Continue.....");
  Show(" ");
  return Next(SysopMenu);
}

Step ResetActivityLog() {
  ACTIVITYLOG.Close();
  platform::RemoveFile(DataPath(formats::kActivityLogFile));
  Show("Old Log Deleted, New Log Opened !");
  ACTIVITYLOG.Open(DataPath(formats::kActivityLogFile), /*ownerOnly=*/true);
  ACTIVITYLOG.Write(NowLine(" Start of New Log"));
  return Next(SysopMenu);
}

Step ShowNewUserLog() {
  Show(" ");
  Show("Displaying New User Log");
  // A missing log shows as one empty line between the two headings.
  ShowFile(DataPath(formats::kNewUserLogFile), formats::LogText);
  Show(" ");
  Show("End of New User Log");
  return Next(SysopMenu);
}

Step AskResetNewUserLog() {
  Show(" " + CALL.CR);
  AskOneKey("Are You Sure (Y/N) ? ");
  // The reply arrives upper-cased, so "y" also confirms; Enter gives "" and counts as No.
  if (CALL.REPLY == "Y") {
    Show("Yes" + CALL.CR);
    return Next(ResetNewUserLog);
  }
  Show("No " + CALL.CR);
  return Next(SysopMenu);
}

Step ResetNewUserLog() {
  NEWUSERLOG.Close();
  platform::RemoveFile(DataPath(formats::kNewUserLogFile));
  Show(" " + CALL.CR);
  Show("Old User Log Deleted, New Log Started !" + CALL.CR);
  // Written by path, leaving the NEWUSERLOG slot closed until LogNewUser opens it again.
  platform::AppendToFile(DataPath(formats::kNewUserLogFile), NowLine(" Start of New User Log"), /*ownerOnly=*/true);
  return Next(SysopMenu);
}

void AskResetDailyLog() {
  AskOneKey("Are you sure (Y/N) ? ");
  if (CALL.REPLY == "Y") {
    Show("Yes");
    ResetDailyLog();
  } else if (CALL.REPLY == "N") {
    Show("No");
  } else {
    ResetDailyLog();
  }
}

}  // namespace bbs

// The new-user log, the day's callers list and the sysop's log commands.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

// Appends the new-user line for UNM and UPH to DATADIR\NEWUSER.LOG.
void LogNewUser();
// Starts the callers list afresh with the "WAITING FIRSTCALL" entry.
void ResetDailyLog();
// Appends a call to the callers list.
void AppendCallerEntry(const std::string& name, const std::string& logon, const std::string& logoff);

// The sysop's commands; each ends at the sysop menu.
Step ShowActivityLog();
Step ResetActivityLog();
Step ShowNewUserLog();
Step AskResetNewUserLog();
Step ResetNewUserLog();
// Returns to its caller, which goes on to the sysop menu.
void AskResetDailyLog();

}  // namespace bbs

// The state of the user dialogues for one run: the logon's attempts and
// the sysop's user maintenance.
#pragma once

#include "bbs/kernel/session_part.h"
#include "formats/user_record.h"

namespace bbs {

struct UsersValues {
  // The logon.
  int nameAttempts = 0;
  int passwordAttempts = 0;
  int candidateRecord = 0;  // the record of the name given, until its password is right

  // The removal of old users reads every record into the current-user
  // fields; the operator's own record is read back before the menu.
  int operatorRecord = 0;
  // The editor keeps the edited user's record apart from the current-user
  // fields, which stay the operator's: whatever leaves the dialogue
  // half-way (F4, an idle or lost line, midnight) leaves a call that is
  // still his, and the good-bye writes his record and no other.
  formats::UserRecord edited;
  int editedRecord = 0;
};

inline SessionState<UsersValues> USERS;

}  // namespace bbs

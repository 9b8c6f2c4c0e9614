/*
 * Loads and stores the current user's record by the number in USER.UREC, which FindFreeRecord also
 * moves until it stands on a free slot for StoreNewUser.
 */
#include "bbs/users/user_file.h"

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/users/registration.h"
#include "formats/fields.h"
#include "formats/user_record.h"

namespace bbs {

void ReadUserRecord() {
  USER.record = formats::DecodeUserRecord(USERFILE.Read(USER.UREC));
}

void WriteUserRecord() {
  USERFILE.Write(USER.UREC, formats::EncodeUserRecord(USER.record));
}

Step FindFreeRecord() {
  for (USER.UREC = 1; USER.UREC <= SITE.MAXUSERS; ++USER.UREC) {
    // Decoded into a local, so the search leaves the current-user fields as they were.
    formats::UserRecord record = formats::DecodeUserRecord(USERFILE.Read(USER.UREC));
    if (record.level == 0) return Next(StoreNewUser);
  }
  Show("Sorry, User Base is FULL; Apply again in 1 week." + CALL.CR);
  EndCallRestart();
}

}  // namespace bbs

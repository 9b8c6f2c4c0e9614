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
  formats::UserRecord record = formats::DecodeUserRecord(USERFILE.Read(UREC));
  UPW = record.password;
  UNM = record.name;
  UPH = record.phone;
  URN = record.refNumber;
  UDL = record.lastDate;
  UTL = record.lastTime;
  USL = record.level;
  UMW = record.waiting;
}

void WriteUserRecord() {
  formats::UserRecord record{UPW, UNM, UPH, formats::ToInt16(URN), UDL, UTL, formats::ToInt16(USL),
                             formats::ToInt16(UMW)};
  USERFILE.Write(UREC, formats::EncodeUserRecord(record));
}

Step FindFreeRecord() {
  for (UREC = 1; UREC <= MAXUSERS; ++UREC) {
    formats::UserRecord record = formats::DecodeUserRecord(USERFILE.Read(UREC));
    if (record.level == 0) return Next(StoreNewUser);
  }
  Show("Sorry, User Base is FULL; Apply again in 1 week." + CR);
  EndCallRestart();
}

}  // namespace bbs

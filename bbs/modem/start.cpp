#include "bbs/modem/start.h"

#include <cstdio>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/trouble.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_repair.h"
#include "bbs/modem/answering.h"
#include "bbs/users/index_repair.h"
#include "platform/core/files.h"

namespace bbs {

Step Start() {
  RequireSetupFiles();
  InitGlobals();
  ReadModemConfig();
  ModemOpen();
  // From here the line is busy; a board that cannot write its files keeps
  // it so rather than answer calls it would drop.
  try {
    OpenFiles();
    LoadConferenceTables();
    platform::ProbeWritableDirectory(SITE.DATADIR);
    RemoveLeftoverTemporaries();
    // After a clean end the base is as that run left it: whole.
    if (!TakeCleanEnd()) {
      std::fprintf(stderr, "bbs: no clean end of the last run: checking the message base and the name index\n");
      RepairMessageBase();
      RepairNameIndex();
    }
    LogActivity(" System Reset/Run");
  } catch (const platform::FileError& failure) {
    CannotServe(failure);
  }
  ServingAgain();
  WaitingScreen();
  return Next(WaitForCall);
}

}  // namespace bbs

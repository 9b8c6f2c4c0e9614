#include "bbs/modem/start.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/startup.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_repair.h"
#include "bbs/modem/answering.h"
#include "bbs/users/index_repair.h"

namespace bbs {

Step Start() {
  RequireSetupFiles();
  InitGlobals();
  ReadModemConfig();
  ModemOpen();
  OpenFiles();
  LoadConferenceTables();
  RemoveLeftoverTemporaries();
  RepairMessageBase();
  RepairNameIndex();
  LogActivity(" System Reset/Run");
  WaitingScreen();
  return Next(WaitForCall);
}

}  // namespace bbs

#include "bbs/files/door.h"

#include "bbs/files/drop_files.h"
#include "bbs/files/file_menu.h"
#include "bbs/files/programs.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/line_settings.h"

namespace bbs {

namespace {

// A step of its own, so that a device failure repeats the reopening and
// not the door.
Step TakeLineBack() {
  if (COMPORT) COMPORT->Reopen(LineSettings(CALL.CALLSPEC));
  WaitTxEmpty();
  return Next(FileMenuPrompt);
}

}  // namespace

Step RunDoor() {
  WriteDropFiles();
  RunForCaller("DOOR1");
  return Next(TakeLineBack);
}

}  // namespace bbs

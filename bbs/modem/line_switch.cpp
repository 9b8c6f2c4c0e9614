/*
 * Keeps the phone line's busy switch as a flag file and brings a waiting board's modem into step
 * with it. The command side creates or removes the file and exits with a status. The board side
 * compares the file with MODEM.offHook and, on a difference, commands the modem, then records and
 * draws the new state.
 */
#include "bbs/modem/line_switch.h"

#include <cstdio>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/modem/modem_state.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

constexpr int kSwitchRow = 10;
constexpr std::string_view kOffHookLine = "Line OFF HOOK: callers hear BUSY.........  bbs --answer puts it back";

}  // namespace

bool LineSwitchedOff() { return platform::FileExists(kOffHookFile); }

int SetLineSwitch(bool off) {
  // The flag's name carries no directory, so the configuration file must be here first; elsewhere
  // the flag would land where no board looks.
  if (!platform::FileExists(formats::kBoardConfigFile)) {
    std::fprintf(stderr, "bbs: KORVOCFG.DAT is not in this directory; run bbs --%s in the board's data directory\n",
                 off ? "busy" : "answer");
    return 2;
  }
  try {
    if (off) {
      platform::RewriteWholeFile(kOffHookFile, "The line is off hook: bbs --answer puts it back.\r\n");
      std::printf("The line is off hook: callers hear BUSY until bbs --answer.\n");
    } else {
      platform::RemoveFile(kOffHookFile);
      std::printf("The line answers calls.\n");
    }
  } catch (const platform::FileError& failure) {
    std::fprintf(stderr, "bbs: %s\n", failure.what());
    return 1;
  }
  return 0;
}

void DrawLineSwitch(bool off) {
  MODEM.offHook = off;
  if (!SCREEN) return;
  // Blanks as long as the notice overwrite it whole when the line goes back on hook.
  SCREEN->WriteAt(kSwitchRow, 1, off ? std::string(kOffHookLine) : std::string(kOffHookLine.size(), ' '));
}

void FollowLineSwitch() {
  const bool off = LineSwitchedOff();
  // A return before DrawLineSwitch leaves MODEM.offHook as it was, so a later call sees the
  // difference again.
  if (off == MODEM.offHook) return;
  // A call being announced is taken first.
  if (PortHasBytes()) return;
  WaitTxEmpty();
  SendToPort((off ? std::string("ATH1") : SITE.modem.MINIT) + kCR);
  WaitTxEmpty();
  DropReceivedBytes();
  DrawLineSwitch(off);
  std::fprintf(stderr,
               off ? "bbs: the line is off hook; bbs --answer puts it back\n" : "bbs: the line answers calls\n");
  std::fflush(stderr);
}

}  // namespace bbs

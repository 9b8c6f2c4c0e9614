#include "bbs/kernel/startup.h"

#include <cstdio>
#include <cstdlib>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/stop.h"
#include "bbs/modem/answering.h"
#include "bbs/kernel/logs.h"
#include "bbs/kernel/timers.h"
#include "bbs/kernel/trouble.h"
#include "bbs/messages/message_repair.h"
#include "bbs/users/index_repair.h"
#include "formats/board_config.h"
#include "formats/caller_text.h"
#include "formats/modem_config.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"

namespace bbs {

namespace {

// The board cannot run without the two files setup writes; rather than
// create files in a wrong place it says so and stops.
void RequireSetupFiles() {
  int lines = 0;
  std::optional<std::string> board = platform::ReadWholeFile("KORVOCFG.DAT");
  if (board) formats::ParseBoardConfig(*board, &lines);
  if (!board || lines < formats::kBoardConfigLines) {
    std::fprintf(stderr, "bbs: KORVOCFG.DAT is missing or incomplete in this directory; run bbssetup here first\n");
    std::exit(2);
  }
  std::optional<std::string> modem = platform::ReadWholeFile("KORVOMOD.CFG");
  if (modem) formats::ParseModemConfig(*modem, &lines);
  if (!modem || lines < formats::kModemConfigLines) {
    std::fprintf(stderr, "bbs: KORVOMOD.CFG is missing or incomplete in this directory; run bbssetup here first\n");
    std::exit(2);
  }
}

// A rewrite killed before its rename leaves its temporary file beside the
// old one; nothing reads it, so it goes before the first call.
void RemoveLeftoverTemporaries() {
  for (const std::string& name : platform::RemoveLeftoverTemporaries(DATADIR)) {
    // Any local account may name a file here: no control byte to the journal.
    std::fprintf(stderr, "bbs: %s removed, the temporary file of a rewrite cut off\n",
                 formats::LogText(name).c_str());
  }
}

}  // namespace

void InitGlobals() {
  // Seeded with the seconds of the time of day, as the board always was.
  platform::SeedRandom(static_cast<unsigned>(SecondsOfDay(platform::TimeText()) % 60));
  PAGEON = std::string(1, 'Y');  // (a literal here trips a false GCC 12 -Wrestrict)
  REGMENU = 1;
  EOL = kCRLF;
  CR = EOL;
}

Step Start() {
  RequireSetupFiles();
  InitGlobals();
  ReadModemConfig();
  ModemOpen();
  // From here the line is busy; a board that cannot write its files keeps
  // it so rather than answer calls it would drop.
  try {
    OpenFiles();
    platform::ProbeWritableDirectory(DATADIR);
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

void Restart() {
  CloseAllFiles();
  platform::SleepSeconds(1);
  StopIfRequested();
  SCREEN.reset();
  platform::ExecuteSelfAgain();
}

void EndCallRestart() {
  if (MIDFLAG == 1) MidnightReset();
  Restart();
}

void MidnightCheck() {
  if (ONLINE == "O") {
    MIDFLAG = 1;
    return;
  }
  MidnightReset();
}

void MidnightReset() {
  ResetDailyLog();
  LogActivity(" ** MidNight Reset **");
  CloseAllFiles();
  platform::SleepSeconds(1);
  // The day's list is reset already: a stop needs no wait for the window's end.
  StopIfRequested();
  // The machine is not rebooted: the program starts afresh, as it would
  // after the reboot, with the callers list reset. The window lasts fifteen
  // seconds, so the new run waits until it has passed before it looks.
  while (TimeBetween("00:02:45", "00:03:00")) platform::SleepSeconds(1);
  SCREEN.reset();
  platform::ExecuteSelfAgain();
}

}  // namespace bbs

#include "bbs/kernel/startup.h"

#include <cstdio>
#include <cstdlib>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "formats/board_config.h"
#include "formats/caller_text.h"
#include "formats/modem_config.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace bbs {

void RequireSetupFiles() {
  int lines = 0;
  std::optional<std::string> board = platform::ReadWholeFile(formats::kBoardConfigFile);
  if (board) formats::ParseBoardConfig(*board, &lines);
  if (!board || lines < formats::kBoardConfigLines) {
    std::fprintf(stderr, "bbs: KORVOCFG.DAT is missing or incomplete in this directory; run bbssetup here first\n");
    std::exit(2);
  }
  std::optional<std::string> modem = platform::ReadWholeFile(formats::kModemConfigFile);
  if (modem) formats::ParseModemConfig(*modem, &lines);
  if (!modem || lines < formats::kModemConfigLines) {
    std::fprintf(stderr, "bbs: KORVOMOD.CFG is missing or incomplete in this directory; run bbssetup here first\n");
    std::exit(2);
  }
}

void RemoveLeftoverTemporaries() {
  for (const std::string& name : platform::RemoveLeftoverTemporaries(SITE.DATADIR)) {
    // Any local account may name a file here: no control byte to the journal.
    std::fprintf(stderr, "bbs: %s removed, the temporary file of a rewrite cut off\n",
                 formats::LogText(name).c_str());
  }
}

void InitGlobals() {
  // Seeded with the seconds of the time of day, as the board always was.
  platform::SeedRandom(static_cast<unsigned>(SecondsOfDay(platform::TimeText()) % 60));
  // A fresh execution starts every part afresh already; a run inside a
  // test process needs it said.
  ResetSessionParts();
}

void Restart() { EndRun(RunEnd::kRestart); }

void EndCallRestart() { EndRun(CALL.MIDFLAG == 1 ? RunEnd::kMidnightReset : RunEnd::kRestart); }

void MidnightCheck() {
  if (CALL.ONLINE == "O") {
    CALL.MIDFLAG = 1;
    return;
  }
  MidnightReset();
}

void MidnightReset() { EndRun(RunEnd::kMidnightReset); }

}  // namespace bbs

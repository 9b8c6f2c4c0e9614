#include "bbs/kernel/startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "bbs/kernel/trouble.h"
#include "formats/board_config.h"
#include "formats/caller_text.h"
#include "formats/modem_config.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/site_lock.h"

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

namespace {

std::string ConfiguredDataDirectory() {
  const std::optional<std::string> bytes = platform::ReadWholeFile(formats::kBoardConfigFile);
  return platform::HostPath(bytes ? formats::ParseBoardConfig(*bytes).DATADIR : std::string());
}

bool SameDirectory(const std::string& a, const std::string& b) {
  const std::optional<platform::FileStatus> first = platform::ExamineFile(a);
  const std::optional<platform::FileStatus> second = platform::ExamineFile(b);
  return first && second && first->device == second->device && first->inode == second->inode;
}

std::string ThisDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string(".") : here.string();
}

}  // namespace

void HoldTheSite() {
  const std::string directory = ConfiguredDataDirectory();
  const bool elsewhere = !SameDirectory(directory, ".");
  if (const std::optional<platform::SiteHolder> holder = platform::HoldSite(directory, formats::kSiteLockFile)) {
    // The console gives the terminal back, so that the message is seen.
    SCREEN.reset();
    const std::string who = holder->pid > 0 ? " (pid " + std::to_string(holder->pid) + ")" : "";
    std::fprintf(stderr,
                 "bbs: another board or bbssetup%s has the data directory %s; two at once would write the same "
                 "files. Stop it first%s; exit status %d\n",
                 who.c_str(), formats::LogText(directory).c_str(),
                 elsewhere ? ", or give this site a data directory of its own (line 9 of KORVOCFG.DAT)" : "",
                 kSiteHeldStatus);
    std::exit(kSiteHeldStatus);
  }
  if (elsewhere && !platform::SiteHeldSinceEarlierRun()) {
    std::fprintf(stderr,
                 "bbs: DATADIR (line 9 of KORVOCFG.DAT) names %s, not this directory %s: the calls read and write "
                 "the users, messages and logs there. For a site of its own change line 9 to %s\n",
                 formats::LogText(directory).c_str(), formats::LogText(ThisDirectory()).c_str(),
                 formats::LogText(ThisDirectory()).c_str());
  }
}

bool DataDirectoryElsewhere() { return !SameDirectory(platform::HostPath(SITE.DATADIR), "."); }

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

void EndCallRestart() { EndRun(CALL.midnightPassed ? RunEnd::kMidnightReset : RunEnd::kRestart); }

void MidnightCheck() {
  if (CALL.presence == Presence::kRemote) {
    CALL.midnightPassed = true;
    return;
  }
  MidnightReset();
}

void MidnightReset() { EndRun(RunEnd::kMidnightReset); }

}  // namespace bbs

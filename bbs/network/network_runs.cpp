/*
 * Decides when network mail is tossed and scanned, in two ways. A waiting board calls
 * RunNetworkIfDue again and again; it does a small piece of work and returns how long to wait,
 * with its progress kept in Runs(). The commands instead open the site themselves through
 * OpenSiteFor, do one toss or scan, close the files and return an exit status. The site lock keeps
 * a command from working on files that a running board has open.
 */
#include "bbs/network/network_runs.h"

#include <cstdio>
#include <string>

#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/startup.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_repair.h"
#include "bbs/messages/serial_renumbering.h"
#include "bbs/network/network_settings.h"
#include "bbs/network/scan.h"
#include "bbs/network/toss.h"
#include "bbs/users/index_repair.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/site_lock.h"

namespace bbs {

namespace {

using std::chrono::milliseconds;

inline constexpr std::chrono::minutes kAfterFailure{10};

struct NetworkRunValues {
  bool scanned = false;
  platform::Clock::TimePoint nextLook{};
  platform::Clock::TimePoint nextScan{};
  // A file stayed in inbound for want of room. Only a purge makes room, and
  // a purge ends in a restart: the next run tosses again.
  bool baseFull = false;
};

SessionState<NetworkRunValues>& Runs() {
  static SessionState<NetworkRunValues> values;
  return values;
}

void Report(const ScanOutcome& outcome) {
  // An empty scan stays silent, so a quiet board adds no line to its log at each restart.
  if (outcome.echomail + outcome.netmail > 0) {
    std::fprintf(stderr, "bbs: scan: %d echomail and %d netmail written for the uplink\n", outcome.echomail,
                 outcome.netmail);
  }
}

}  // namespace

milliseconds RunNetworkIfDue() {
  const formats::FtnSettings* settings = SiteFtnSettings();
  // Without settings there is nothing to do in this run, and the long wait spares the loop
  // needless wake-ups.
  if (settings == nullptr) return std::chrono::hours(1);
  NetworkRunValues& runs = Runs();
  const platform::Clock::TimePoint now = platform::TheClock().Now();
  try {
    if (!runs.scanned && now >= runs.nextScan) {
      const ScanOutcome outcome = ScanOutgoing(*settings);
      Report(outcome);
      // The mailer is in session: the scan waits for its lock.
      if (outcome.busy) {
        // A held lock puts off just the scan, by at least a second; the toss below still gets its
        // turn.
        runs.nextScan = now + std::chrono::seconds(1);
      } else {
        runs.scanned = true;
      }
    }
    // The rest of the current pause: with a look due in 2 seconds and 1.5 of them gone, this
    // returns 500 ms.
    if (now < runs.nextLook) return std::chrono::duration_cast<milliseconds>(runs.nextLook - now);
    if (runs.baseFull) return std::chrono::hours(1);
    // The limit of one file brings control back to the waiting loop between files, so that a
    // ringing caller can be answered.
    const TossOutcome outcome = TossInbound(*settings, 1);
    runs.baseFull = outcome.stayed;
    if (runs.baseFull) return std::chrono::hours(1);
    // nextLook is left in the past, so the next call goes straight on to the next file.
    if (outcome.moreWaiting) return milliseconds(0);
    runs.nextLook = now + kInboundLookEvery;
    return kInboundLookEvery;
  } catch (const platform::FileError& failure) {
    std::fprintf(stderr, "bbs: the toss or scan failed (%s): tried again in %d minutes\n", failure.what(),
                 static_cast<int>(kAfterFailure.count()));
    runs.scanned = true;
    runs.nextLook = now + kAfterFailure;
    return kAfterFailure;
  }
}

namespace {

// The files of the site, as a board's start opens them, for a command that
// runs while no board does.
int OpenSiteFor(const char* what) {
  // Returns 0 with the files open and the settings present, or else the exit status for the
  // command, with nothing left for it to close. The configuration is read first because
  // SITE.DATADIR says where the lock lies.
  RequireSetupFiles();
  ReadBoardConfig();
  const std::string directory = platform::HostPath(SITE.DATADIR);
  // A holder returned here means another process has the site. The test comes before OpenFiles, so
  // that board's files are not touched; the pid is named when it is known, that is above 0.
  if (const std::optional<platform::SiteHolder> holder = platform::HoldSite(directory, formats::kSiteLockFile)) {
    const std::string who = holder->pid > 0 ? " (pid " + std::to_string(holder->pid) + ")" : "";
    std::fprintf(stderr,
                 "bbs: a board%s is running in this data directory: it %s by itself while it waits for calls\n",
                 who.c_str(), what);
    return 3;
  }
  OpenFiles();
  LoadConferenceTables();
  // The answer is taken once and kept, because the repairs it decides on wait until
  // FinishRenumbering is through.
  const bool cleanEnd = TakeCleanEnd();
  FinishRenumbering();
  if (!cleanEnd) {
    RepairMessageBase();
    RepairNameIndex();
  }
  if (SiteFtnSettings() == nullptr) {
    std::fprintf(stderr, "bbs: this board is on no network: %s is missing or incomplete\n",
                 std::string(formats::kFtnSettingsFile).c_str());
    // The files are already open at this point, and the caller leaves at once on a status other
    // than 0.
    CloseAllFiles();
    return 2;
  }
  return 0;
}

}  // namespace

int TossCommand() {
  // Status 0 also promises that SiteFtnSettings is not null, which the dereference below relies
  // on.
  if (const int status = OpenSiteFor("tosses")) return status;
  const TossOutcome outcome = TossInbound(*SiteFtnSettings());
  std::fprintf(stderr, "bbs: toss: %d files, %d messages stored, %d dupes dropped\n", outcome.files, outcome.stored,
               outcome.dupes);
  CloseAllFiles();
  return outcome.trouble ? 1 : 0;
}

int ScanCommand() {
  if (const int status = OpenSiteFor("scans")) return status;
  const ScanOutcome outcome = ScanOutgoing(*SiteFtnSettings());
  Report(outcome);
  if (outcome.busy) std::fprintf(stderr, "bbs: the mailer holds the uplink's outbound: nothing written\n");
  CloseAllFiles();
  // A held lock counts as 1: the messages stay unsent, and a later scan picks them up.
  return outcome.busy ? 1 : 0;
}

}  // namespace bbs

// bbscheck: a read-only check of the board's site, run in the data
// directory. Prints each finding with its file and a fix; exit status 0
// when there is none, 1 with findings, 2 when the check itself failed.
#include <cstdio>
#include <exception>

#include "check/config_checks.h"
#include "check/findings.h"
#include "check/ftn_checks.h"
#include "check/gate_checks.h"
#include "check/message_checks.h"
#include "check/offline_checks.h"
#include "check/privacy_checks.h"
#include "check/program_checks.h"
#include "check/record_checks.h"
#include "check/screen_checks.h"
#include "check/site.h"
#include "check/usable_settings.h"
#include "check/user_checks.h"

namespace {

constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kCheckFailed = 2;

}  // namespace

int main() {
  try {
    const check::Site site = check::ReadSite();
    check::Findings findings;
    check::CheckConfigFiles(site, findings);
    check::CheckUsableSettings(site, findings);
    // The limits and directories of a short or missing KORVOCFG.DAT would
    // only add findings that its own finding explains.
    if (site.ConfigComplete()) {
      check::CheckDirectories(site, findings);
      check::CheckRecordFileSizes(site, findings);
      check::CheckConferenceList(site, findings);
      check::CheckMessageHeaders(site, findings);
      check::CheckNameIndex(site, findings);
    }
    check::CheckPrivateFiles(findings);
    check::CheckSshHostKeys(site, findings);
    check::CheckJokes(findings);
    check::CheckScreens(site, findings);
    check::CheckExternalPrograms(findings);
    check::CheckGateSettings(findings);
    check::CheckFtnSettings(site, findings);
    check::CheckOfflineMail(site, findings);

    check::PrintFindings(findings, stdout);
    if (findings.Empty()) return kClean;
    std::printf("bbscheck: %zu finding%s\n", findings.All().size(), findings.All().size() == 1 ? "" : "s");
    return kFindings;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bbscheck: %s; the check is incomplete\n", e.what());
    return kCheckFailed;
  }
}

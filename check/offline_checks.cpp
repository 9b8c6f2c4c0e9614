/*
 * Tests three optional offline mail files and turns what the board would ignore, skip or throw
 * away into findings. The parsers do the reading, so a line counts as bad here when they say so.
 * The tests share nothing but the findings list, and a file that is absent adds nothing to it.
 */
#include "check/offline_checks.h"

#include <optional>
#include <string>
#include <vector>

#include "formats/offline_settings.h"
#include "formats/qwk_choices.h"
#include "formats/seen_msgids.h"
#include "platform/core/environment.h"
#include "platform/core/files.h"

namespace check {

namespace {

// The board's name for the default BBSID, as the board takes it.
std::string BoardName() { return platform::Setting("KORVO_BOARD_NAME", "KBBS"); }

void CheckSettings(Findings& findings) {
  const std::string file(formats::kOfflineSettingsFile);
  const std::optional<std::string> text = platform::ReadWholeFile(file);
  if (!text) return;
  std::vector<formats::SettingsProblem> problems;
  // The parsed settings are dropped; the call is made for the problems it collects.
  formats::ParseOfflineSettings(*text, BoardName(), &problems);
  for (const formats::SettingsProblem& problem : problems) {
    findings.Add(file, "line " + std::to_string(problem.line) + ": " + problem.why + "; the board ignores it",
                 "write bbsid = NAME (1-8 of A-Z 0-9 - _) or limit = N (1-65535 messages a packet)");
  }
}

void CheckChoices(const Site& site, Findings& findings) {
  const std::string file(formats::kQwkChoicesFile);
  const std::optional<std::string> text = platform::ReadWholeFile(file);
  if (!text) return;
  std::vector<int> problems;
  const formats::QwkChoices choices = formats::ParseQwkChoices(*text, &problems);
  for (int line : problems) {
    findings.Add(file, "line " + std::to_string(line) + " is no caller's line; the board skips it",
                 "remove the line: the caller's next packet then starts at his new-mail mark");
  }
  // Bad lines are reported above without the counts; the range tests below need MAXUSERS and
  // NCONF, so an incomplete KORVOCFG.DAT ends the check here.
  if (!site.ConfigComplete()) return;
  const std::int64_t users = RecordsOf(site.config.MAXUSERS);
  const std::int64_t conferences = RecordsOf(site.config.NCONF);
  for (const formats::QwkChoice& caller : choices.callers) {
    const std::string who = "user record " + std::to_string(caller.userRecord);
    if (caller.userRecord < 1 || caller.userRecord > users) {
      findings.Add(file, who + " is outside the user file's records 1 to " + std::to_string(users),
                   "remove the line of that record");
    }
    // Runs even when the record itself is out of range, so one caller can bring several findings.
    // With NCONF 8, choices 0 and 9 are each reported and 1 to 8 pass.
    for (int conference : caller.conferences) {
      if (conference < 1 || conference > conferences) {
        findings.Add(file, who + " chose conference " + std::to_string(conference) + ", which does not exist",
                     "remove the number from the line; the board leaves it out of his packets");
      }
    }
  }
}

void CheckSeenReplies(Findings& findings) {
  const std::string file = "KORVOREP.DAT";
  const std::optional<std::string> bytes = platform::ReadWholeFile(file);
  // Decode's result serves only as a yes or no: a file that decodes brings no finding, whatever
  // fingerprints it holds.
  if (!bytes || formats::SeenMsgIds::Decode(*bytes)) return;
  findings.Add(file, "damaged; the board starts it again empty and may save a reply packet uploaded again twice",
               "remove the file while the board is stopped");
}

}  // namespace

void CheckOfflineMail(const Site& site, Findings& findings) {
  CheckSettings(findings);
  CheckChoices(site, findings);
  CheckSeenReplies(findings);
}

}  // namespace check

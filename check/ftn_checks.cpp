/*
 * Reads the network settings and reports what would keep mail from moving, then looks at the two
 * files the network code keeps. Without a settings file nothing here runs, so those two files are
 * checked only on a site that has one. Parsing collects a problem for each bad line and still
 * returns settings, and the later checks work on those.
 */
#include "check/ftn_checks.h"

#include <optional>
#include <string>
#include <vector>

#include "formats/ftn_settings.h"
#include "formats/net_links.h"
#include "formats/seen_msgids.h"
#include "platform/core/files.h"

namespace check {

namespace {

// An unset folder gives no finding here. A path that exists but is no directory is reported like a
// missing one.
void CheckFolder(const std::string& file, const char* setting, const std::string& folder, Findings& findings) {
  if (folder.empty()) return;
  const std::optional<platform::FileStatus> status = platform::ExamineFile(folder);
  if (status && status->directory) return;
  findings.Add(file, std::string(setting) + " " + folder + " is no folder; the board can toss and scan nothing",
               "make it (mkdir -p " + folder + ") and give the same folder to the mailer (binkd.conf)");
}

}  // namespace

void CheckFtnSettings(const Site& site, Findings& findings) {
  const std::string file(formats::kFtnSettingsFile);
  const std::optional<std::string> text = platform::ReadWholeFile(file);
  if (!text) return;
  std::vector<formats::SettingsProblem> problems;
  const formats::FtnSettings settings = formats::ParseFtnSettings(*text, &problems);
  for (const formats::SettingsProblem& problem : problems) {
    findings.Add(file, "line " + std::to_string(problem.line) + ": " + problem.why + "; the board ignores it",
                 "write it as NAME = VALUE with one of address, uplink, password, inbound, outbound, origin, "
                 "area (see bbs(8))");
  }
  const std::vector<std::string> missing = formats::MissingFtnSettings(settings);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
    findings.Add(file, "lacks " + list + "; the board tosses and scans no mail", "add the missing lines");
  }
  CheckFolder(file, "inbound", settings.inbound, findings);
  CheckFolder(file, "outbound", settings.outbound, findings);
  // The conference limit comes from the board's own configuration, so areas are compared with it
  // only when that file is complete. With NCONF at 3, an area on conference 3 passes and one on 4
  // is reported.
  if (site.ConfigComplete()) {
    for (const formats::FtnArea& area : settings.areas) {
      if (area.conference <= site.config.NCONF) continue;
      findings.Add(file,
                   "area " + area.tag + " names conference " + std::to_string(area.conference) +
                       ", but the board has " + Shown(site.config.NCONF),
                   "name a conference from 1 to " + Shown(site.config.NCONF) + ", or add one with bbssetup");
    }
  }
  const std::optional<platform::FileStatus> status = platform::ExamineFile(file);
  // The octal mask keeps the group and other bits: mode 0640 leaves 040 and is reported, 0600
  // leaves 0.
  if (status && (status->permissions & 077) != 0) {
    findings.Add(file, "open to others than its owner, and it holds the packet password", "chmod 600 " + file);
  }

  const std::string seenFile(formats::kSeenMsgIdsFile);
  // An absent file is no finding; only one that was read and fails to decode is.
  if (const std::optional<std::string> seen = platform::ReadWholeFile(seenFile);
      seen && !formats::SeenMsgIds::Decode(*seen)) {
    findings.Add(seenFile, "damaged; the board starts it afresh and may take a message it saw before again",
                 "remove it");
  }
  const std::string linksFile(formats::kNetLinksFile);
  // The same rule as above: no file is fine, an undecodable one is reported.
  if (const std::optional<std::string> links = platform::ReadWholeFile(linksFile);
      links && !formats::DecodeNetLinks(*links)) {
    findings.Add(linksFile,
                 "damaged; the board starts it afresh: replies to network messages lose their link and the "
                 "scan sends what was written from then on",
                 "restore it from a backup, or remove it");
  }
}

}  // namespace check

/*
 * Follows each entry of the name index to its user record and reports those that lead nowhere.
 * Both files must exist; the user file is opened read-only and a record is read only after its
 * number has passed the range test.
 */
#include "check/user_checks.h"

#include <string>
#include <vector>

#include "formats/name_index.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "platform/core/files.h"

namespace check {

namespace {

const char* const kUserFile = formats::kUserFile;
const char* const kIndexFile = formats::kNameIndexFile;
const char kIndexFix[] = "with the board stopped, delete the entry's two lines (name and number) from KORVOUSR.REF";

}  // namespace

void CheckNameIndex(const Site& site, Findings& findings) {
  const std::optional<std::string> index = platform::ReadWholeFile(kIndexFile);
  // A new site has no index yet: the first logon creates it.
  if (!index || !platform::FileExists(kUserFile)) return;
  platform::RecordFile users;
  users.OpenReadOnly(kUserFile, formats::kUserRecordLength);
  const std::int64_t maxUsers = RecordsOf(site.config.MAXUSERS);
  for (const formats::NameIndexEntry& entry : formats::ParseNameIndex(*index)) {
    const std::string who = "the entry \"" + entry.name + "\" points at record " + Shown(entry.record);
    // The negated test also refuses NaN, and the comparison is made as double, before the cast.
    // With 50 users, 0, 51 and 50.5 are outside, but 2.5 passes and is read as record 2.
    if (!(entry.record >= 1) || entry.record > static_cast<double>(maxUsers)) {
      findings.Add(kIndexFile, who + ", outside the user file's records 1 to " + std::to_string(maxUsers),
                   kIndexFix);
      continue;
    }
    const formats::UserRecord record =
        formats::DecodeUserRecord(users.Read(static_cast<std::int64_t>(entry.record)));
    if (record.level == 0) {
      findings.Add(kIndexFile, who + ", which is free (no user there)", kIndexFix);
    }
  }
}

}  // namespace check

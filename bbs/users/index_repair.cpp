/*
 * Reads the name index and the user file whole and makes the index agree with the records, which
 * are never changed here. Entries pointing at records in use are kept in their order, used records
 * left unnamed get an entry behind them, and the index is rewritten only if either pass changed
 * something.
 */
#include "bbs/users/index_repair.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/users/name_index.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "platform/core/files.h"

namespace bbs {

void RepairNameIndex() {
  if (SITE.MAXUSERS < 1 || !USERFILE.IsOpen()) return;
  const std::optional<std::string> index = platform::ReadWholeFile(DataPath(formats::kNameIndexFile));
  const std::vector<formats::NameIndexEntry> entries = index ? formats::ParseNameIndex(*index)
                                                             : std::vector<formats::NameIndexEntry>{};
  const std::string users = USERFILE.ReadRun(1, SITE.MAXUSERS);
  const auto record = [&](std::size_t number) {
    return formats::DecodeUserRecord(
        std::string_view(users).substr((number - 1) * formats::kUserRecordLength, formats::kUserRecordLength));
  };
  // Counted from the bytes read, not from MAXUSERS, so a short read cannot make record() start a
  // slice past the end, where substr throws.
  const std::size_t records = users.size() / formats::kUserRecordLength;

  std::vector<formats::NameIndexEntry> kept;
  std::set<std::size_t> named;
  for (const formats::NameIndexEntry& entry : entries) {
    const auto number = static_cast<std::size_t>(entry.record);
    // The order matters: record() runs last because number 0 would wrap its offset. Comparing the
    // cast back refuses fractions: 2.5 becomes 2 and is dropped.
    const bool used = entry.record >= 1 && number == entry.record && number <= records && record(number).level != 0;
    if (!used) continue;
    kept.push_back(entry);
    named.insert(number);
  }
  const std::size_t dropped = entries.size() - kept.size();
  std::size_t added = 0;
  for (std::size_t number = 1; number <= records; ++number) {
    const formats::UserRecord user = record(number);
    const std::size_t end = user.name.find_last_not_of(' ');
    // A record without a name was never registered: no entry could reach it.
    if (user.level == 0 || named.count(number) || end == std::string::npos) continue;
    kept.push_back({user.name.substr(0, end + 1), static_cast<double>(number)});
    ++added;
  }
  if (dropped == 0 && added == 0) return;
  std::fprintf(stderr, "bbs: name index repaired: %zu entries of free records dropped, %zu used records added\n",
               dropped, added);
  RewriteNameIndex(kept);
}

}  // namespace bbs

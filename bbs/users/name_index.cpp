#include "bbs/users/name_index.h"

#include <algorithm>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace bbs {

std::vector<formats::NameIndexEntry> ReadNameIndex() {
  std::string path = DataPath(formats::kNameIndexFile);
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) {
    platform::AppendToFile(path, "", /*ownerOnly=*/true);
    return {};
  }
  return formats::ParseNameIndex(*bytes);
}

std::optional<int> LookUpName(const std::string& name) {
  for (const formats::NameIndexEntry& entry : ReadNameIndex()) {
    if (entry.name == name) return static_cast<int>(entry.record);
  }
  return std::nullopt;
}

void AppendToNameIndex(const std::string& name, int record) {
  platform::AppendToFile(DataPath(formats::kNameIndexFile), formats::SerializeNameIndexEntry({name, double(record)}),
                         /*ownerOnly=*/true);
}

void RewriteNameIndex(const std::vector<formats::NameIndexEntry>& entries) {
  std::string temporary = DataPath(formats::kNameIndexTemporary);
  platform::RewriteWholeFile(temporary, formats::SerializeNameIndex(entries), /*ownerOnly=*/true);
  platform::RenameFile(temporary, DataPath(formats::kNameIndexFile));
}

void SortUserIndex() {
  platform::SleepSeconds(1);
  std::vector<formats::NameIndexEntry> entries = ReadNameIndex();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const formats::NameIndexEntry& a, const formats::NameIndexEntry& b) {
                     return static_cast<std::string_view>(a.name) < static_cast<std::string_view>(b.name);
                   });
  RewriteNameIndex(entries);
}

}  // namespace bbs

/*
 * Keeps the file that maps user names to record numbers. Each read parses the whole file afresh,
 * so a lookup sees entries appended earlier in the call. New entries go straight to the end, while
 * rewriting and sorting replace the file through a temporary one.
 */
#include "bbs/users/name_index.h"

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

// A linear search, so it does not depend on the index being sorted. Case counts, and no match is
// what sends a caller to registration.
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

namespace {

void RewriteNameIndexBytes(std::string_view bytes) {
  std::string temporary = DataPath(formats::kNameIndexTemporary);
  // Written in full before the rename: a run cut off during the write leaves the old index under
  // its own name.
  platform::RewriteWholeFile(temporary, bytes, /*ownerOnly=*/true);
  platform::RenameFile(temporary, DataPath(formats::kNameIndexFile));
}

}  // namespace

void RewriteNameIndex(const std::vector<formats::NameIndexEntry>& entries) {
  RewriteNameIndexBytes(formats::SerializeNameIndex(entries));
}

void SortUserIndex() {
  platform::SleepSeconds(1);
  const std::string path = DataPath(formats::kNameIndexFile);
  std::optional<std::string> bytes = platform::ReadWholeFile(path);
  // A missing index is created and then sorted as empty.
  if (!bytes) platform::AppendToFile(path, "", /*ownerOnly=*/true);
  // Read once, sorted as views over the bytes read, written once.
  RewriteNameIndexBytes(formats::SortedNameIndex(bytes ? *bytes : std::string()));
}

}  // namespace bbs

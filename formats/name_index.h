// KORVOUSR.REF: the name index, two lines per user (name, record number).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct NameIndexEntry {
  std::string name;  // without fill
  double record = 0;
};

// All entries to the end of the data; a last name without its number is dropped.
std::vector<NameIndexEntry> ParseNameIndex(std::string_view bytes);
std::string SerializeNameIndexEntry(const NameIndexEntry& entry);
std::string SerializeNameIndex(const std::vector<NameIndexEntry>& entries);

}  // namespace formats

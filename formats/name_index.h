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
// The index in byte order of the names (equal names keep their order), as
// SerializeNameIndex writes it: each name is a view into one copy of the
// data, so the sort moves no strings.
std::string SortedNameIndex(std::string_view bytes);

}  // namespace formats

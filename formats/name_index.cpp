/*
 * Reads and writes the name index as strictly alternating name and number items, in the order
 * given, without sorting or looking for duplicates.
 */
#include "formats/name_index.h"

#include "formats/items.h"

namespace formats {

std::vector<NameIndexEntry> ParseNameIndex(std::string_view bytes) {
  std::vector<NameIndexEntry> entries;
  ItemReader in(bytes);
  while (!in.AtEnd()) {
    NameIndexEntry entry;
    entry.name = in.ReadText();
    // Checked between the two reads, so that no entry is stored with a number the data does not
    // hold.
    if (in.AtEnd()) break;  // a name without its record number
    entry.record = in.ReadNumber();
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string SerializeNameIndexEntry(const NameIndexEntry& entry) {
  return TextLine(entry.name) + NumberLine(entry.record);
}

std::string SerializeNameIndex(const std::vector<NameIndexEntry>& entries) {
  std::string bytes;
  for (const NameIndexEntry& entry : entries) bytes += SerializeNameIndexEntry(entry);
  return bytes;
}

}  // namespace formats

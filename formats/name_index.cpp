/*
 * Reads the name index into entries, writes entries back, and sorts an index straight from its
 * bytes. Reading goes through ItemReader and writing through the text and number line functions,
 * so an index stored in another form comes out in the usual one.
 */
#include "formats/name_index.h"

#include <algorithm>

#include "formats/items.h"

namespace formats {

std::vector<NameIndexEntry> ParseNameIndex(std::string_view bytes) {
  std::vector<NameIndexEntry> entries;
  ItemReader in(bytes);
  while (!in.AtEnd()) {
    NameIndexEntry entry;
    entry.name = in.ReadText();
    if (in.AtEnd()) break;  // a name without its record number
    entry.record = in.ReadNumber();
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string SerializeNameIndexEntry(const NameIndexEntry& entry) {
  return TextLine(entry.name) + NumberLine(entry.record);
}

std::string SortedNameIndex(std::string_view bytes) {
  struct View {
    std::string_view name;
    double record;
  };
  // The names point into the reader's copy of the data, so `in` must live until the last line is
  // written.
  std::vector<View> views;
  ItemReader in(bytes);
  while (!in.AtEnd()) {
    const std::string_view name = in.ReadTextView();
    if (in.AtEnd()) break;  // a name without its record number
    views.push_back({name, in.ReadNumber()});
  }
  // Stable, so entries sharing a name keep their stored order.
  std::stable_sort(views.begin(), views.end(), [](const View& a, const View& b) { return a.name < b.name; });
  std::string sorted;
  // An estimate that spares regrowth: added quotes, spaces and line ends can make the output
  // longer than the input.
  sorted.reserve(bytes.size() + bytes.size() / 8);
  for (const View& view : views) {
    AppendTextLine(sorted, view.name);
    AppendNumberLine(sorted, view.record);
  }
  return sorted;
}

std::string SerializeNameIndex(const std::vector<NameIndexEntry>& entries) {
  std::string bytes;
  for (const NameIndexEntry& entry : entries) bytes += SerializeNameIndexEntry(entry);
  return bytes;
}

}  // namespace formats

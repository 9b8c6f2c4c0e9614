/*
 * Reads and writes the call log as bare groups of three lines, with neither count nor separator,
 * so reading has to start at an entry's first line.
 */
#include "formats/callers_list.h"

#include "formats/caller_text.h"
#include "formats/items.h"

namespace formats {

std::vector<CallerEntry> ParseCallersList(std::string_view bytes) {
  std::vector<CallerEntry> entries;
  ItemReader in(bytes);
  while (true) {
    CallerEntry entry;
    for (std::string* line : {&entry.name, &entry.logon, &entry.logoff}) {
      if (in.AtEnd()) return entries;  // only whole entries count
      *line = in.ReadText();
    }
    entries.push_back(std::move(entry));
  }
}

// The three lines go out in the order in which the parser fills the fields.
std::string SerializeCallerEntry(const CallerEntry& entry) {
  return TextLine(LogText(entry.name)) + TextLine(entry.logon) + TextLine(entry.logoff);
}

}  // namespace formats

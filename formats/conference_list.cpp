/*
 * Converts between conferences and their pairs of lines. The file carries no count, so the reader
 * takes it from the caller and stops at that count or at the end of the bytes.
 */
#include "formats/conference_list.h"

#include "formats/items.h"

namespace formats {

std::vector<Conference> ParseConferenceList(std::string_view bytes, int count) {
  std::vector<Conference> conferences;
  ItemReader in(bytes);
  // The cast keeps the comparison signed: as an unsigned value, a count of -1 would be huge and
  // let the whole file in.
  while (static_cast<int>(conferences.size()) < count && !in.AtEnd()) {
    Conference conference;
    conference.name = in.ReadText();
    if (in.AtEnd()) break;  // a name without its level
    conference.level = in.ReadNumber();
    conferences.push_back(std::move(conference));
  }
  return conferences;
}

std::string SerializeConference(const Conference& conference) {
  return TextLine(conference.name) + NumberLine(conference.level);
}

std::string SerializeConferenceList(const std::vector<Conference>& conferences) {
  std::string bytes;
  for (const Conference& conference : conferences) bytes += SerializeConference(conference);
  return bytes;
}

}  // namespace formats

// KORVOCON.DAT: two lines per conference 1..NCONF (name, required level).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct Conference {
  std::string name;
  double level = 0;
};

// Reads up to `count` entries; fewer when the file ends early (a last name
// without its level is dropped).
std::vector<Conference> ParseConferenceList(std::string_view bytes, int count);
std::string SerializeConference(const Conference& conference);
std::string SerializeConferenceList(const std::vector<Conference>& conferences);

}  // namespace formats

#include "formats/offline_settings.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "formats/qwk_bbsid.h"

namespace formats {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

OfflineSettings ParseOfflineSettings(std::string_view text, std::string_view boardName,
                                     std::vector<SettingsProblem>* problems) {
  OfflineSettings settings{DefaultBbsId(boardName), kDefaultPacketLimit};
  int number = 0;
  const auto problem = [&](std::string why) {
    if (problems) problems->push_back({number, std::move(why)});
  };
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem("expected NAME = VALUE");
      continue;
    }
    const std::string name = Lower(Trim(line.substr(0, equals)));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name == "bbsid") {
      if (const std::optional<std::string> id = ReadBbsId(value)) {
        settings.bbsId = *id;
      } else {
        problem("\"bbsid\" must be 1 to 8 letters, digits, \"-\" or \"_\"");
      }
    } else if (name == "limit") {
      int limit = 0;
      const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
      if (error != std::errc() || stop != value.data() + value.size() || limit < 1 || limit > kMaxPacketLimit) {
        problem("\"limit\" must be a whole number from 1 to " + std::to_string(kMaxPacketLimit));
      } else {
        settings.limit = limit;
      }
    } else {
      problem("unknown setting \"" + name + "\"");
    }
  }
  return settings;
}

}  // namespace formats

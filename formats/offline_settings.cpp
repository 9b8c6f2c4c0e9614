/*
 * Starts from the defaults and lets each well-formed line overwrite one setting, so the last good
 * line of a name wins. A bad line is reported and changes nothing, which keeps an earlier good
 * value.
 */
#include "formats/offline_settings.h"

#include <charconv>
#include <optional>

#include "formats/qwk_bbsid.h"

namespace formats {

OfflineSettings ParseOfflineSettings(std::string_view text, std::string_view boardName,
                                     std::vector<SettingsProblem>* problems) {
  OfflineSettings settings{DefaultBbsId(boardName), kDefaultPacketLimit};
  int number = 0;
  // Takes the line number by reference, so each report carries the line the loop is on.
  const auto problem = [&](std::string why) {
    if (problems) problems->push_back({number, std::move(why)});
  };
  for (const SettingLine& setting : ReadSettingLines(text)) {
    number = setting.number;
    if (!setting.setting) {
      problem(std::string(kNotASetting));
      continue;
    }
    const std::string& name = setting.name;
    const std::string_view value = setting.value;
    if (name == "bbsid") {
      if (const std::optional<std::string> id = ReadBbsId(value)) {
        settings.bbsId = *id;
      } else {
        problem("\"bbsid\" must be 1 to 8 letters, digits, \"-\" or \"_\"");
      }
    } else if (name == "limit") {
      int limit = 0;
      const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
      // The number must use up the whole value: "9x" parses as 9 but stops at the x, so it is
      // refused.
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

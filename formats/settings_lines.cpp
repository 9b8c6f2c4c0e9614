/*
 * Splits settings text into numbered lines of name and value, cutting each at "#", trimming it and
 * parting it at the first "=".
 */
#include "formats/settings_lines.h"

#include <cctype>

#include "formats/ascii_case.h"
#include "formats/text_lines.h"

namespace formats {

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::vector<SettingLine> ReadSettingLines(std::string_view text) {
  std::vector<SettingLine> lines;
  int number = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so that the numbers match the file.
    ++number;
    std::string_view line = TakeLine(text);
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = TrimSpaces(line);
    if (line.empty()) continue;
    // Later equals signs stay in the value: "a=b=c" gives "a" and "b=c".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      lines.push_back({number, false, {}, line});
      continue;
    }
    lines.push_back({number, true, AsciiLower(TrimSpaces(line.substr(0, equals))), TrimSpaces(line.substr(equals + 1))});
  }
  return lines;
}

}  // namespace formats

/*
 * Loads both configuration files into one Site that the checks then only read, and gives them
 * shared ways to count, print and split values. A missing file leaves its bytes unset and its line
 * count 0, so a check can tell absent from short.
 */
#include "check/site.h"

#include <algorithm>
#include <cmath>

#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace check {

Site ReadSite() {
  Site site;
  site.boardBytes = platform::ReadWholeFile(formats::kBoardConfigFile);
  if (site.boardBytes) site.config = formats::ParseBoardConfig(*site.boardBytes, &site.boardLines);
  site.modemBytes = platform::ReadWholeFile(formats::kModemConfigFile);
  if (site.modemBytes) site.modem = formats::ParseModemConfig(*site.modemBytes, &site.modemLines);
  return site;
}

std::int64_t RecordsOf(double count) {
  // Far above any count setup could have written, so the products of two
  // counts and a record length stay inside 64 bits.
  constexpr double kCeiling = 1e9;
  // Written as a negation so that NaN, which fails the comparison, also gives 0. 0.5 gives 0 too,
  // and 2.7 becomes 2 below.
  if (!(count >= 1)) return 0;
  return static_cast<std::int64_t>(std::floor(std::min(count, kCeiling)));
}

std::string Shown(double value) {
  std::string text = formats::NumberText(value);
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? "0" : text.substr(first, last - first + 1);
}

std::vector<std::string> RawLines(std::string_view bytes) {
  std::vector<std::string> lines;
  // A final line end adds no empty line: "a\r\nb\n" gives a and b, while "a\n\n" gives a and one
  // empty line.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::string BoardLine(int number) {
  return "line " + std::to_string(number) + " of KORVOCFG.DAT";
}

}  // namespace check

/*
 * Converts the modem settings between their file text and ModemConfig, and builds and takes apart
 * the comma-separated port open text. A line's position alone tells which setting it holds, so
 * ParseModemConfig and SerializeModemConfig must keep the same field order. PortSpec joins the
 * stored texts unchecked; ParsePortSpec turns such a text into numbers, with defaults for absent
 * fields.
 */
#include "formats/modem_config.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "formats/items.h"

namespace formats {

ModemConfig ParseModemConfig(std::string_view bytes, int* linesRead) {
  ModemConfig config;
  std::string* const lines[kModemConfigLines] = {&config.MPORT, &config.MBAUD, &config.MPARITY,
                                                 &config.MDATA, &config.MSTOP, &config.MCS,
                                                 &config.MDS,   &config.MINIT};
  ItemReader in(bytes);
  int found = 0;
  for (std::string* line : lines) {
    // Leaving before the assignment keeps the defaults of the lines not found, such as CS2000 in
    // MCS.
    if (in.AtEnd()) break;
    *line = in.ReadText();
    ++found;
  }
  if (linesRead) *linesRead = found;
  return config;
}

std::string SerializeModemConfig(const ModemConfig& config) {
  return TextLine(config.MPORT) + TextLine(config.MBAUD) + TextLine(config.MPARITY) +
         TextLine(config.MDATA) + TextLine(config.MSTOP) + TextLine(config.MCS) +
         TextLine(config.MDS) + TextLine(config.MINIT);
}

std::string PortSpec(const ModemConfig& config, std::string_view baud) {
  std::string text = config.MPORT;
  // MPORT brings its own colon, so the speed follows with no separator.
  text += baud.empty() ? std::string_view(config.MBAUD) : baud;
  for (const std::string* part : {&config.MPARITY, &config.MDATA, &config.MSTOP, &config.MCS, &config.MDS}) {
    text += ',';
    text += *part;
  }
  return text;
}

namespace {

// A count of a port open text (speed, bits, milliseconds): its leading number,
// brought into 0..2^30 so that a damaged text cannot overflow the int.
int WholeNumber(std::string_view text) {
  // The limit is applied before the cast, since converting a double outside the range of int is
  // undefined.
  constexpr double kHigh = 1 << 30;
  const double value = LeadingNumber(text);
  // Written as a negation so that a NaN gives 0 too.
  if (!(value > 0)) return 0;
  if (value >= kHigh) return static_cast<int>(kHigh);
  return static_cast<int>(value);
}

// Gives at least one part even for empty text, so the caller may read parts[0] unchecked. Empty
// parts are kept to hold their positions: "a,,b" gives "a", "" and "b". The parts point into
// `text` and must not outlive it.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

// `prefix` must be in upper case, as only the characters of `text` are raised.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char upper, char c) {
           return std::toupper(static_cast<unsigned char>(c)) == upper;
         });
}

}  // namespace

PortSettings ParsePortSpec(std::string_view portText) {
  PortSettings settings;
  const std::vector<std::string_view> parts = SplitAtCommas(portText);

  const std::string_view device = parts[0];
  const std::size_t colon = device.find(':');
  // The port keeps its colon: "COM1:2400" gives "COM1:" and 2400. Without a colon the whole part
  // is the port and the speed stays 0.
  settings.port = std::string(device.substr(0, colon == std::string_view::npos ? device.size() : colon + 1));
  if (colon != std::string_view::npos) settings.baud = WholeNumber(device.substr(colon + 1));

  // Missing or empty positional fields keep their defaults.
  if (parts.size() > 1 && !parts[1].empty()) {
    settings.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  }
  if (parts.size() > 2 && !parts[2].empty()) settings.dataBits = WholeNumber(parts[2]);
  if (parts.size() > 3 && !parts[3].empty()) settings.stopBits = WholeNumber(parts[3]);
  // The options after the positional fields may come in any order.
  for (std::size_t i = 4; i < parts.size(); ++i) {
    // Other options are skipped, and of a repeated one the last counts.
    if (StartsWithNoCase(parts[i], "CS")) {
      settings.ctsTimeoutMs = WholeNumber(parts[i].substr(2));
    } else if (StartsWithNoCase(parts[i], "DS")) {
      settings.dsrTimeoutMs = WholeNumber(parts[i].substr(2));
    }
  }
  return settings;
}

}  // namespace formats

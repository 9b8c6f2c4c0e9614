/*
 * Turns the text of FTN.CFG into settings and answers lookups between echo tags and conferences.
 * The parser goes line by line and splits at the first equals sign; a line it cannot use becomes a
 * problem with its line number and leaves the settings as they were. While reading area lines it
 * queries its own half-built result through both lookups, which keeps tags and conferences one to
 * one. Finding out which needed settings are absent is a separate step after parsing.
 */
#include "formats/ftn_settings.h"

#include <algorithm>
#include <charconv>

#include "formats/ascii_case.h"
#include "formats/ftn_packet.h"
#include "formats/settings_lines.h"
#include "formats/text_lines.h"

namespace formats {

namespace {

// A tag may hold bytes 0x21 to 0x7E, so blanks, control characters and bytes from 0x80 up are
// refused; 60 characters pass, 61 do not.
bool ValidTag(std::string_view tag) {
  if (tag.empty() || tag.size() > kMaxEchoTagLength) return false;
  return std::all_of(tag.begin(), tag.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte < 0x7F;
  });
}

}  // namespace

// Folds only the argument to upper case, so it relies on the stored tags being upper case already,
// as the parser stores them.
std::optional<int> FtnSettings::ConferenceOf(std::string_view tag) const {
  const std::string upper = AsciiUpper(tag);
  for (const FtnArea& area : areas) {
    if (area.tag == upper) return area.conference;
  }
  return std::nullopt;
}

std::optional<std::string> FtnSettings::TagOf(int conference) const {
  for (const FtnArea& area : areas) {
    if (area.conference == conference) return area.tag;
  }
  return std::nullopt;
}

FtnSettings ParseFtnSettings(std::string_view text, std::vector<SettingsProblem>* problems) {
  FtnSettings settings;
  int number = 0;
  const auto problem = [&](std::string why) {
    if (problems) problems->push_back({number, std::move(why)});
  };
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so a reported number matches the line
    // in the sysop's file.
    ++number;
    const std::string_view line = TrimSpaces(TakeLine(text));
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem("expected NAME = VALUE");
      continue;
    }
    const std::string name = AsciiLower(TrimSpaces(line.substr(0, equals)));
    std::string_view value = TrimSpaces(line.substr(equals + 1));
    if (name != "origin" && name != "password") {
      // The mark needs a blank before it, so "a#b" stays whole. The tab search runs on what the
      // first cut left, so the earlier mark wins.
      for (const std::string_view mark : {" #", "\t#"}) {
        if (const auto comment = value.find(mark); comment != std::string_view::npos) {
          value = TrimSpaces(value.substr(0, comment));
        }
      }
    }
    if (value.empty()) {
      problem("no value for \"" + name + "\"");
      continue;
    }
    if (name == "address" || name == "uplink") {
      const std::optional<FtnAddress> address = ParseFtnAddress(value);
      if (!address) {
        problem("\"" + name + "\" must be an address Z:N/F or Z:N/F.P");
      } else {
        (name == "address" ? settings.address : settings.uplink) = address;
      }
    } else if (name == "password") {
      if (value.size() > kFtnPasswordLength) {
        problem("\"password\" has more than " + std::to_string(kFtnPasswordLength) + " characters");
      } else {
        settings.password = std::string(value);
      }
    } else if (name == "inbound" || name == "outbound" || name == "origin") {
      (name == "inbound" ? settings.inbound : name == "outbound" ? settings.outbound : settings.origin) =
          std::string(value);
    } else if (name == "area") {
      const std::string_view tag = value.substr(0, value.find_first_of(" \t"));
      const std::string_view rest = TrimSpaces(value.substr(tag.size()));
      int conference = 0;
      // from_chars stops at the first non-digit, so "1x" gives 1 but leaves stop short of the end
      // and is refused; a number too large for int sets error.
      const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), conference);
      if (!ValidTag(tag) || rest.empty() || error != std::errc() || stop != rest.data() + rest.size() ||
          conference < 1 || conference > 32767) {
        problem("\"area\" must be an echo tag and a conference number from 1 (private mail carries netmail)");
      } else if (settings.ConferenceOf(tag)) {
        problem("area " + AsciiUpper(tag) + " is named twice");
      } else if (settings.TagOf(conference)) {
        problem("conference " + std::to_string(conference) + " already carries " + *settings.TagOf(conference));
      } else {
        settings.areas.push_back({AsciiUpper(tag), conference});
      }
    } else {
      problem("unknown setting \"" + name + "\"");
    }
  }
  return settings;
}

// A setting whose only line was refused counts as missing too. Password, origin and areas are not
// checked.
std::vector<std::string> MissingFtnSettings(const FtnSettings& settings) {
  std::vector<std::string> missing;
  if (!settings.address) missing.emplace_back("address");
  if (!settings.uplink) missing.emplace_back("uplink");
  if (settings.inbound.empty()) missing.emplace_back("inbound");
  if (settings.outbound.empty()) missing.emplace_back("outbound");
  return missing;
}

}  // namespace formats

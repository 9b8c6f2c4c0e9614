/*
 * Builds the gate's settings from the text of GATE.CFG, starting from the defaults and changing
 * what good lines name. Lines come already split into name and value; whole numbers go through a
 * table of targets and ranges, and allow, deny and origin are handled after it. A refused line
 * adds a problem, if the caller wants them, and leaves the settings alone.
 */
#include "formats/gate_settings.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "formats/ascii_case.h"

namespace formats {

namespace {

constexpr int kMaxSeconds = 7 * 24 * 3600;
// A single line has no use for more; it bounds what the gate keeps per address.
constexpr int kMaxLimit = 100;

// Writes value only on success, so a refused line leaves the default or an earlier line's number.
// The whole text must be a number: "3m" stops at the m, while "-1" parses and then fails the
// range.
bool ReadNumber(std::string_view text, int low, int high, int& value) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || number < low || number > high) return false;
  value = number;
  return true;
}

// "https://bbs.example.org:8443" as a browser sends it: lower case, no path.
std::optional<std::string> ReadOrigin(std::string_view value) {
  const std::string origin = AsciiLower(value);
  std::string_view rest(origin);
  if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else {
    return std::nullopt;
  }
  if (rest.empty()) return std::nullopt;
  for (const char c : rest) {
    // A slash is not in the set, which is what refuses a path; brackets and colons let through an
    // IPv6 host such as [2001:db8::1]:8080. isalnum needs the cast, as a negative char would be
    // undefined.
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("-.:[]").find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return origin;
}

}  // namespace

GateSettings ParseGateSettings(std::string_view text, std::vector<SettingsProblem>* problems,
                               const std::function<bool(std::string_view)>& isAddress) {
  GateSettings settings;
  bool allowGiven = false;
  int number = 0;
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
    if (value.empty()) {
      problem("no value for \"" + name + "\"");
      continue;
    }
    struct Number {
      const char* name;
      int* target;
      int low;
      int high;
    };
    const Number numbers[] = {
        {"limit", &settings.limit, 1, kMaxLimit},
        {"limit48", &settings.limit48, 1, kMaxLimit},
        {"window", &settings.windowSeconds, 1, kMaxSeconds},
        {"ban", &settings.banSeconds, 0, kMaxSeconds},
        {"silence", &settings.silenceSeconds, 0, 3600},
    };
    bool known = false;
    for (const Number& entry : numbers) {
      if (name != entry.name) continue;
      // Set even when the number is refused; otherwise the same line would also be reported as an
      // unknown setting.
      known = true;
      if (!ReadNumber(value, entry.low, entry.high, *entry.target)) {
        problem("\"" + name + "\" must be a whole number from " + std::to_string(entry.low) + " to " +
                std::to_string(entry.high));
      }
    }
    if (known) continue;
    // isAddress is tested before it is called because calling an empty std::function throws.
    if ((name == "allow" || name == "deny") && isAddress && !isAddress(value)) {
      problem(name + " \"" + std::string(value) + "\" is not an address or address/bits");
    } else if (name == "allow") {
      // Only the first accepted allow line clears the defaults; later ones add to the list.
      if (!allowGiven) settings.allow.clear();
      allowGiven = true;
      settings.allow.emplace_back(value);
    } else if (name == "deny") {
      settings.deny.emplace_back(value);
    } else if (name == "origin") {
      if (const auto origin = ReadOrigin(value)) {
        settings.origins.push_back(*origin);
      } else {
        problem("origin \"" + std::string(value) + "\" is not scheme://host[:port] of http or https");
      }
    } else {
      problem("unknown setting \"" + name + "\"");
    }
  }
  return settings;
}

}  // namespace formats

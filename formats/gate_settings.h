// GATE.CFG: the settings of the gate in front of the built-in modem, which
// judges every incoming connection by its address before the modem rings.
// A small text file of the sysop's, one setting a line:
//
//   # connections from one address (an IPv6 /64) within the window that
//   # are answered; the next one within it starts a ban
//   limit = 3
//   limit48 = 8         # the same for all the /64s of one IPv6 /48
//   window = 180        # seconds
//   ban = 1800          # seconds
//   silence = 0         # seconds a new call has to send its first byte; 0: no wait
//   allow = 127.0.0.1   # never refused or counted; the allow lines replace the default list
//   allow = ::1
//   deny = 192.0.2.0/24 # always refused
//   origin = https://bbs.example.org  # another page that may call the web line
//
// Blank lines and text from "#" on are ignored; names are case-insensitive.
// Addresses are checked by the caller's `isAddress`, which knows what an
// address is; an entry it rejects is a problem, and its line changes
// nothing (so an allow line of no address leaves the default list).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/settings_lines.h"

namespace formats {

inline constexpr std::string_view kGateSettingsFile = "GATE.CFG";

struct GateSettings {
  int limit = 3;
  int limit48 = 8;
  int windowSeconds = 180;
  int banSeconds = 1800;
  int silenceSeconds = 0;
  std::vector<std::string> allow{"127.0.0.1", "::1"};
  std::vector<std::string> deny;
  // Pages other than the board's own whose WebSocket may call the web line:
  // "https://bbs.example.org" (scheme://host[:port], lower case).
  std::vector<std::string> origins;
};

// Reads the text of the file; every line not understood is reported in
// `problems` (when given) and skipped. Without `isAddress` every allow
// and deny entry is taken as it is.
GateSettings ParseGateSettings(std::string_view text, std::vector<SettingsProblem>* problems = nullptr,
                               const std::function<bool(std::string_view)>& isAddress = {});

}  // namespace formats

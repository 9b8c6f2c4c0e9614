// OFFLINE.CFG: the sysop's settings of offline mail, a text file in the
// data directory, one setting a line, as GATE.CFG:
//
//   bbsid = KORVO     # names the packets: KORVO.QWK down, KORVO.REP up
//   limit = 2000      # messages in one packet at most
//
// Without the file, or without a line, a setting keeps its default: the
// BBSID derived from the board's name (qwk_bbsid.h) and 2000 messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/gate_settings.h"

namespace formats {

inline constexpr std::string_view kOfflineSettingsFile = "OFFLINE.CFG";
inline constexpr int kDefaultPacketLimit = 2000;
inline constexpr int kMaxPacketLimit = 65535;

struct OfflineSettings {
  std::string bbsId;  // upper case, 1-8 DOS-safe characters
  int limit = kDefaultPacketLimit;
};

// `boardName` gives the default BBSID; lines not understood are reported
// in `problems` and skipped.
OfflineSettings ParseOfflineSettings(std::string_view text, std::string_view boardName,
                                     std::vector<SettingsProblem>* problems = nullptr);

}  // namespace formats

// FTN.CFG: the board's place on an FTN message network, a text file of
// the sysop's in the data directory, one setting a line:
//
//   # this board and its hub
//   address = 21:1/100.5
//   uplink = 21:1/100
//   password = SECRET        # the packet password, up to 8 characters
//   inbound = /var/spool/ftn/inbound
//   outbound = /var/spool/ftn/outbound
//   origin = Korvo's Den, Tampere
//   area = FSX_GEN 1         # echo tag, then the conference that carries it
//   area = FSX_BBS 3
//
// Lines whose first character (after blanks) is "#" are comments, and so
// is " #" and what follows on a line of any setting but origin and
// password, whose values may hold "#". Names are case-insensitive, echo
// tags are kept in upper case. Without the file the board is on no
// network. Private mail (conference 0) is the netmail area, so no area
// line names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ftn_address.h"
#include "formats/gate_settings.h"

namespace formats {

inline constexpr std::string_view kFtnSettingsFile = "FTN.CFG";
inline constexpr std::size_t kMaxEchoTagLength = 60;

struct FtnArea {
  std::string tag;
  int conference = 0;
};

struct FtnSettings {
  std::optional<FtnAddress> address;
  std::optional<FtnAddress> uplink;
  std::string password;
  std::string inbound;
  std::string outbound;
  std::string origin;
  std::vector<FtnArea> areas;

  // The area's conference, or nothing for a tag the board does not carry.
  std::optional<int> ConferenceOf(std::string_view tag) const;
  // The tag a conference carries, or nothing.
  std::optional<std::string> TagOf(int conference) const;
};

// Reads the text of the file; every line not understood is reported in
// `problems` (when given) and skipped: an unknown name, an address that is
// none, an area line without a tag and a conference number from 1, a tag
// or conference named twice, a password over 8 characters.
FtnSettings ParseFtnSettings(std::string_view text, std::vector<SettingsProblem>* problems = nullptr);

// The names of the settings a network needs that the file lacks.
std::vector<std::string> MissingFtnSettings(const FtnSettings& settings);

}  // namespace formats

// The board's QWK identity: the BBSID that names its packets (<BBSID>.QWK
// down, <BBSID>.REP up) and heads every reply packet. 1 to 8 characters
// that are safe in a DOS file name on every system: letters, digits, "-"
// and "_", held in upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formats {

inline constexpr std::size_t kMaxBbsIdLength = 8;

// The id as it is stored (upper case), or nothing when `text` is not one.
std::optional<std::string> ReadBbsId(std::string_view text);

// A default from the board's name: its first eight letters and digits, in
// upper case ("Korvo's Den" -> "KORVOSDE"); "BBS" for a name without any.
std::string DefaultBbsId(std::string_view boardName);

}  // namespace formats

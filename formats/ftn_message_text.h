// The text of an FTN message, taken apart and put together: the AREA line
// of echomail, the kludges (lines that start with ^A: MSGID, REPLY, PID,
// TZUTC, CHRS, INTL, FMPT, TOPT, and ^APATH), the SEEN-BY lines and the
// text a caller reads (tear and origin lines included). Lines are ended by
// CR; a LF after a CR is part of that end, a lone LF ends a line too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/ftn_address.h"

namespace formats {

inline constexpr char kFtnKludge = '\x01';

struct FtnMessageText {
  std::string area;                  // the echo tag; empty for netmail
  std::vector<std::string> kludges;  // "MSGID: 21:1/100 0000abcd", without ^A; PATH apart
  std::vector<std::string> lines;    // what a caller reads
  std::vector<std::string> seenBy;   // after "SEEN-BY: "
  std::vector<std::string> path;     // after "^APATH: "
};

FtnMessageText SplitFtnMessageText(std::string_view text);

// AREA, kludges, lines, SEEN-BY, PATH, each line ended by CR.
std::string JoinFtnMessageText(const FtnMessageText& text);

// The value of the first kludge of that name ("MSGID" gives
// "21:1/100 0000abcd"), compared without regard to case.
std::optional<std::string> FtnKludgeValue(const FtnMessageText& text, std::string_view name);

// The address a MSGID or REPLY value starts with, when it is one.
std::optional<FtnAddress> FtnMsgIdAddress(std::string_view msgId);

// " * Origin: TEXT (Z:N/F.P)", the text cut so that the line stays
// within 79 characters.
std::string FtnOriginLine(std::string_view origin, const FtnAddress& address);

// Net/node pairs as the values of SEEN-BY or PATH lines: sorted (and each
// once) when asked, as SEEN-BY is; a node of the same net as the one before
// without its net ("1/100 200 2/5"); each line within 79 characters once
// its "SEEN-BY: " or "^APATH: " is put before it.
std::vector<std::string> FtnNetNodeLines(std::vector<std::pair<std::uint16_t, std::uint16_t>> nodes,
                                         bool sorted);
// The pairs a SEEN-BY or PATH value lists; words that are none are skipped.
std::vector<std::pair<std::uint16_t, std::uint16_t>> ReadFtnNetNodes(const std::vector<std::string>& lines);

}  // namespace formats

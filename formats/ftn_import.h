// One FTN message made ready for the message base: its text in code page
// 437 (by its CHRS kludge), without kludges, SEEN-BY and PATH, wrapped to
// the board's 75 columns and split into parts of the site's lines per
// message; names and subject cut to their 30-character fields; and what
// the board keeps of the network's lines (MSGID, REPLY, the sender's
// address) for the side file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/ftn_address.h"
#include "formats/ftn_message_text.h"
#include "formats/ftn_packet.h"
#include "formats/message_parts.h"

namespace formats {

struct FtnImport {
  std::string area;  // upper case; empty for netmail
  std::string from;  // code page 437, at most 30
  std::string to;
  std::optional<FtnDateTime> written;  // nothing when the packet's date is no date
  std::vector<MessagePart> parts;      // at least one
  std::string msgId;                   // the MSGID kludge's value, or empty
  std::string replyId;                 // the REPLY kludge's value, or empty
  FtnAddress origin;                   // the sender's address
  FtnAddress destination;              // for netmail: the addressee's
  bool isPrivate = false;
};

// `packet` gives the zone where the message has no INTL kludge.
FtnImport ImportFtnMessage(const FtnPackedMessage& message, const FtnPacketHeader& packet, std::size_t maxLines);

// A line of outside text as a typed line is kept: a tab becomes four
// spaces, other control bytes (ESC among them) are dropped.
std::string CleanLine(std::string_view line);

}  // namespace formats

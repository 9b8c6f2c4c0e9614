// A message of the board made into an FTN packed message for the uplink:
// echomail with AREA, netmail with INTL (and FMPT/TOPT for points), both
// with ^AMSGID, ^AREPLY when it answers a message that had a MSGID, ^APID,
// ^ATZUTC and ^ACHRS CP437 2; echomail also with the tear and origin
// lines, SEEN-BY (this board and its uplink) and ^APATH (this board).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/ftn_address.h"
#include "formats/ftn_packet.h"

namespace formats {

struct FtnOutgoing {
  FtnAddress from;         // this board
  FtnAddress uplink;       // its hub
  std::string area;        // the echo tag; empty for netmail
  FtnAddress to;           // netmail: the addressee's node
  std::string fromName;
  std::string toName;
  std::string subject;
  FtnDateTime written;
  std::vector<std::string> lines;  // code page 437, as stored
  std::uint32_t msgIdSerial = 0;   // unique to this board's address
  std::string replyTo;             // the MSGID answered, or empty
  std::string program;             // for PID and the tear line: "Korvo 1.0"
  int utcOffsetMinutes = 0;        // local time's offset, for TZUTC
  std::string origin;              // the origin line's text
};

// "21:1/100 0000002a": the address and the serial in eight hex digits.
std::string FtnMsgId(const FtnAddress& address, std::uint32_t serial);
// "0200", "-0530": the offset as TZUTC writes it.
std::string FtnTzutc(int utcOffsetMinutes);

FtnPackedMessage BuildFtnMessage(const FtnOutgoing& message);

}  // namespace formats

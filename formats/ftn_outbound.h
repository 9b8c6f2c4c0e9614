// The names of a binkley-style outbound, as binkd reads it, and of the
// files an inbound holds.
//
// A node's files are named by its net and node in four hex digits each
// ("00010064" for 1/100); a point's lie in the node's ".pnt" folder, named
// by the point in eight ("00010064.pnt/00000005"). The extension says what
// the file is and how urgently it goes: a packet (.out, .cut crash, .hut
// hold, .dut direct, .iut immediate), a list of files to send (.flo .clo
// .hlo .dlo .ilo: one path a line, "^" before a file sent and deleted),
// the lock a program holds while it writes them (.bsy). The outbound of
// the default zone is the folder named in the settings; zone Z's is the
// folder beside it with ".zzz" (three hex digits) added to its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/ftn_address.h"

namespace formats {

enum class FtnFlavor { kNormal, kCrash, kHold, kDirect, kImmediate };

struct FtnOutboundName {
  std::string zoneSuffix;  // "" for the default zone, else ".zzz" after the outbound folder's name
  std::string base;        // "00010064" or "00010064.pnt/00000005"
};

FtnOutboundName FtnOutboundOf(const FtnAddress& node, std::uint16_t defaultZone);

// "out" / "cut" ... for a packet, "flo" / "clo" ... for a file list.
std::string FtnPacketExtension(FtnFlavor flavor);
std::string FtnFileListExtension(FtnFlavor flavor);
inline constexpr std::string_view kFtnBusyExtension = "bsy";

// A packet's unique name, "%08x.pkt".
std::string FtnPacketName(std::uint32_t serial);

// A mail bundle's name: the differences of the nets and of the nodes in
// four hex digits each, the weekday's two letters (0: "su" .. 6: "sa")
// and a digit 0-9 ("0000ff9c.mo0").
std::string FtnBundleName(const FtnAddress& from, const FtnAddress& to, int weekday, int digit);

// Whether an inbound file's name is a packet (*.pkt) or a day-named bundle
// (*.su0 .. *.sa9), without regard to case.
bool IsFtnPacketName(std::string_view name);
bool IsFtnBundleName(std::string_view name);

}  // namespace formats

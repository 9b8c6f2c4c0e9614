/*
 * Builds the file names of an outbound from addresses, flavors and serials, and recognizes packet
 * and bundle names among inbound files. The builders share one hex formatter, and both recognizers
 * lower the case of the ending before they compare it. Nothing here touches the disk.
 */
#include "formats/ftn_outbound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "formats/ascii_case.h"

namespace formats {

namespace {

constexpr std::array<std::string_view, 7> kWeekdays = {"su", "mo", "tu", "we", "th", "fr", "sa"};

// Pads with zeros to at least `digits`; 100 in four digits gives "0064".
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

char FlavorLetter(FtnFlavor flavor) {
  switch (flavor) {
    case FtnFlavor::kCrash:
      return 'c';
    case FtnFlavor::kHold:
      return 'h';
    case FtnFlavor::kDirect:
      return 'd';
    case FtnFlavor::kImmediate:
      return 'i';
    case FtnFlavor::kNormal:
      break;
  }
  return 'o';
}

}  // namespace

FtnOutboundName FtnOutboundOf(const FtnAddress& node, std::uint16_t defaultZone) {
  FtnOutboundName name;
  if (node.zone != defaultZone) name.zoneSuffix = "." + Hex(node.zone, 3);
  name.base = Hex(node.net, 4) + Hex(node.node, 4);
  if (node.point != 0) name.base += ".pnt/" + Hex(node.point, 8);
  return name;
}

// The normal flavor is spelled out here and below because its two extensions, "out" and "flo",
// share no first letter.
std::string FtnPacketExtension(FtnFlavor flavor) {
  return flavor == FtnFlavor::kNormal ? "out" : std::string(1, FlavorLetter(flavor)) + "ut";
}

std::string FtnFileListExtension(FtnFlavor flavor) {
  return flavor == FtnFlavor::kNormal ? "flo" : std::string(1, FlavorLetter(flavor)) + "lo";
}

std::string FtnPacketName(std::uint32_t serial) { return Hex(serial, 8) + ".pkt"; }

std::string FtnBundleName(const FtnAddress& from, const FtnAddress& to, int weekday, int digit) {
  // The cast wraps a negative difference modulo 65536: 2 - 100 = -98 becomes ff9e.
  const unsigned net = static_cast<std::uint16_t>(from.net - to.net);
  const unsigned node = static_cast<std::uint16_t>(from.node - to.node);
  // % keeps the sign in C++, so 7 is added before the second one: weekday -1 gives 6, "sa". The
  // digit is clamped to stay one character.
  return Hex(net, 4) + Hex(node, 4) + "." + std::string(kWeekdays[static_cast<std::size_t>(((weekday % 7) + 7) % 7)]) +
         static_cast<char>('0' + std::clamp(digit, 0, 9));
}

bool IsFtnPacketName(std::string_view name) { return name.size() > 4 && AsciiLower(name.substr(name.size() - 4)) == ".pkt"; }

bool IsFtnBundleName(std::string_view name) {
  // Five characters are the least: one before the dot, the dot, and three after it. This also
  // makes extension[2] below exist.
  if (name.size() < 5 || name[name.size() - 4] != '.') return false;
  const std::string extension = AsciiLower(name.substr(name.size() - 3));
  return std::find(kWeekdays.begin(), kWeekdays.end(), std::string_view(extension).substr(0, 2)) != kWeekdays.end() &&
         std::isdigit(static_cast<unsigned char>(extension[2]));
}

}  // namespace formats

/*
 * Parses addresses and prefixes and compares them by their bytes. IPv6 text passes through
 * FromIpv6Bytes, so a mapped address is IPv4 from then on and Contains needs no case for it. The
 * bytes an IPv4 address leaves unused stay zero, which equality relies on, as it compares all
 * sixteen.
 */
#include "platform/line/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

NetAddress FromIpv6Bytes(const std::uint8_t* bytes) {
  NetAddress address;
  if (std::memcmp(bytes, kMappedPrefix, sizeof kMappedPrefix) == 0) {
    std::memcpy(address.bytes.data(), bytes + 12, 4);
    return address;
  }
  address.v4 = false;
  std::memcpy(address.bytes.data(), bytes, 16);
  return address;
}

}  // namespace

std::string NetAddress::Shown() const {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(v4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

NetAddress NetAddress::CountedAs() const {
  NetAddress counted = *this;
  // 2001:db8:1:2:3:4:5:6 counts as 2001:db8:1:2::.
  if (!v4) std::fill(counted.bytes.begin() + 8, counted.bytes.end(), 0);
  return counted;
}

std::optional<NetAddress> ParseNetAddress(std::string_view text) {
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  NetAddress address;
  if (inet_pton(AF_INET, copy.c_str(), address.bytes.data()) == 1) return address;
  std::uint8_t bytes[16];
  if (inet_pton(AF_INET6, copy.c_str(), bytes) == 1) return FromIpv6Bytes(bytes);
  return std::nullopt;
}

bool NetPrefix::Contains(const NetAddress& address) const {
  if (address.v4 != base.v4) return false;
  const int whole = bits / 8;
  if (std::memcmp(address.bytes.data(), base.bytes.data(), static_cast<std::size_t>(whole)) != 0) return false;
  const int rest = bits % 8;
  // Also keeps a full 128-bit prefix from reading bytes[16], past the end.
  if (rest == 0) return true;
  // For /20, two whole bytes are compared, then four bits under the mask 0xf0.
  const auto mask = static_cast<std::uint8_t>(0xff << (8 - rest));
  return (address.bytes[whole] & mask) == (base.bytes[whole] & mask);
}

std::optional<NetPrefix> ParseNetPrefix(std::string_view text) {
  const auto slash = text.find('/');
  const std::optional<NetAddress> base = ParseNetAddress(text.substr(0, slash));
  if (!base) return std::nullopt;
  const int width = base->v4 ? 32 : 128;
  NetPrefix prefix{*base, width};
  if (slash == std::string_view::npos) return prefix;
  const std::string_view bits = text.substr(slash + 1);
  int number = -1;
  const auto [end, error] = std::from_chars(bits.data(), bits.data() + bits.size(), number);
  // The number must fill the rest of the text: "/" and "/24x" are refused.
  if (bits.empty() || error != std::errc() || end != bits.data() + bits.size()) return std::nullopt;
  // A mapped address written with an IPv6 prefix length counts its IPv4 bits.
  if (base->v4 && text.substr(0, slash).find(':') != std::string_view::npos) number -= 96;
  if (number < 0 || number > width) return std::nullopt;
  prefix.bits = number;
  return prefix;
}

}  // namespace platform

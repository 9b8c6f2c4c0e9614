// A caller's network address as the gate judges and the journal shows it:
// IPv4, or IPv6 with an IPv4-mapped address (::ffff:a.b.c.d) taken as the
// IPv4 address it carries, as it is on a line listening on both families.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct NetAddress {
  bool v4 = true;
  std::array<std::uint8_t, 16> bytes{};  // IPv4 in the first four

  bool operator==(const NetAddress&) const = default;
  // "192.0.2.1"; "2001:db8::1".
  std::string Shown() const;
  // What the gate counts under: the address itself for IPv4, its /64 for
  // IPv6 (one subscriber's network).
  NetAddress CountedAs() const;
};

std::optional<NetAddress> ParseNetAddress(std::string_view text);

// "192.0.2.0/24", "2001:db8::/32", or one address (all its bits).
struct NetPrefix {
  NetAddress base;
  int bits = 0;
  bool Contains(const NetAddress& address) const;
};
std::optional<NetPrefix> ParseNetPrefix(std::string_view text);

}  // namespace platform

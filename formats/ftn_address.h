// FTN node addresses: zone:net/node, and .point for a point.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formats {

struct FtnAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;
  auto operator<=>(const FtnAddress&) const = default;
};

// "Z:N/F" or "Z:N/F.P"; a "@domain" after it (as in "21:1/100@fsxnet") is
// allowed and dropped. Zone and net start at 1; each part is 0..65535.
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// "Z:N/F", with ".P" only for a point.
std::string FormatFtnAddress(const FtnAddress& address);

}  // namespace formats

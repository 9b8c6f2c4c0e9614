/*
 * Reads an address by eating a view from the left: each Part call removes the digits and the
 * separator it accepted, so the calls must run in the order zone, net, node, point. Formatting
 * writes the same shape back, without a domain and without a point of 0.
 */
#include "formats/ftn_address.h"

#include <charconv>

namespace formats {

namespace {

// One part of the address, ended by `stop` (or the end when stop is 0).
bool Part(std::string_view& text, char stop, std::uint16_t& value) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The range is checked before the cast below, which would turn 65536 into 0. A sign or a leading
  // space already fails in from_chars.
  if (error != std::errc() || end == text.data() || number > 0xFFFF) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (stop != 0) {
    if (text.empty() || text.front() != stop) return false;
    text.remove_prefix(1);
  }
  value = static_cast<std::uint16_t>(number);
  return true;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  if (const auto at = text.find('@'); at != std::string_view::npos) {
    if (at + 1 == text.size()) return std::nullopt;
    text = text.substr(0, at);
  }
  FtnAddress address;
  if (!Part(text, ':', address.zone) || !Part(text, '/', address.net)) return std::nullopt;
  if (text.find('.') != std::string_view::npos) {
    if (!Part(text, '.', address.node) || !Part(text, 0, address.point)) return std::nullopt;
  } else if (!Part(text, 0, address.node)) {
    return std::nullopt;
  }
  // Part with a stop of 0 leaves whatever follows the digits, so this is where "21:1/100x" is
  // refused.
  if (!text.empty() || address.zone == 0 || address.net == 0) return std::nullopt;
  return address;
}

std::string FormatFtnAddress(const FtnAddress& address) {
  std::string text = std::to_string(address.zone) + ":" + std::to_string(address.net) + "/" +
                     std::to_string(address.node);
  if (address.point != 0) text += "." + std::to_string(address.point);
  return text;
}

}  // namespace formats

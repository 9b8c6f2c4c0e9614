/*
 * Turns the table of net links to bytes and back, and looks links up by serial or message id. The
 * table is a header followed by records of fixed length, with numbers stored low byte first. The
 * links stay in ascending order of serial: Put keeps that order, decoding insists on it, and Find
 * depends on it.
 */
#include "formats/net_links.h"

#include <algorithm>

namespace formats {

namespace {

constexpr std::string_view kMagic = "KNET";

// Checks no bounds: the caller makes sure that four bytes follow `at`. The cast to unsigned char
// keeps a byte above 127 from spreading its sign over the higher bits.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t Get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Low byte first, so 0x01020304 is stored as 04 03 02 01. The bytes must already exist; nothing is
// appended.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string GetText(std::string_view bytes, std::size_t at) {
  const std::string_view field = bytes.substr(at, kNetLinkMsgIdLength);
  // A text that fills its field has no zero byte; find then gives npos and the minimum takes the
  // whole field.
  return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

void PutText(std::string& bytes, std::size_t at, std::string_view value) {
  value = value.substr(0, std::min(value.size(), kNetLinkMsgIdLength));
  // Writes no terminator and clears nothing, so it relies on the field being zero beforehand. A
  // zero byte inside the value ends the text, as GetText would end it there.
  for (std::size_t i = 0; i < value.size() && value[i] != '\0'; ++i) bytes[at + i] = value[i];
}

}  // namespace

const NetLink* NetLinks::Find(std::uint32_t serial) const {
  // A binary search, right only while the links ascend by serial. The pointer returned goes into
  // the vector, so a later Put may leave it dangling.
  const auto found = std::lower_bound(links.begin(), links.end(), serial,
                                      [](const NetLink& link, std::uint32_t s) { return link.serial < s; });
  return found != links.end() && found->serial == serial ? &*found : nullptr;
}

const NetLink* NetLinks::FindByMsgId(std::string_view msgId) const {
  // Links without an id hold an empty one, and an empty search would match the first of them.
  if (msgId.empty()) return nullptr;
  // Searches from the back, so of several links with one id the one with the highest serial is
  // found.
  const auto found = std::find_if(links.rbegin(), links.rend(), [msgId](const NetLink& link) { return link.msgId == msgId; });
  return found != links.rend() ? &*found : nullptr;
}

void NetLinks::Put(NetLink link) {
  const auto at = std::lower_bound(links.begin(), links.end(), link.serial,
                                   [](const NetLink& l, std::uint32_t s) { return l.serial < s; });
  // A serial already present has its link replaced, which keeps serials unique; a new one goes in
  // where the order needs it.
  if (at != links.end() && at->serial == link.serial) {
    *at = std::move(link);
  } else {
    links.insert(at, std::move(link));
  }
}

std::optional<NetLinks> DecodeNetLinks(std::string_view bytes) {
  // The length is tested first: it makes the subtraction below it and the header reads valid.
  // Whole records after the header let the loop read each one without further checks.
  if (bytes.size() < kNetLinksHeaderLength || bytes.substr(0, 4) != kMagic ||
      (bytes.size() - kNetLinksHeaderLength) % kNetLinkLength != 0) {
    return std::nullopt;
  }
  NetLinks links;
  links.nextMsgId = Get32(bytes, 4);
  links.scanFrom = Get32(bytes, 8);
  links.followedRenumbering = Get32(bytes, 12);
  for (std::size_t at = kNetLinksHeaderLength; at < bytes.size(); at += kNetLinkLength) {
    NetLink link;
    link.serial = Get32(bytes, at);
    const auto kind = static_cast<unsigned char>(bytes[at + 4]);
    // Equal serials are refused as well as descending ones. One bad record rejects the whole table
    // rather than giving part of it.
    if (kind < 1 || kind > 3 || (!links.links.empty() && link.serial <= links.links.back().serial)) {
      return std::nullopt;
    }
    link.kind = static_cast<NetLinkKind>(kind);
    link.origin = {Get16(bytes, at + 8), Get16(bytes, at + 10), Get16(bytes, at + 12), Get16(bytes, at + 14)};
    link.msgId = GetText(bytes, at + 16);
    link.replyTo = GetText(bytes, at + 88);
    links.links.push_back(std::move(link));
  }
  return links;
}

std::string EncodeNetLinks(const NetLinks& links) {
  // Filled with zeros at once, so bytes that no field covers and the ends of short texts are
  // already zero.
  std::string bytes(kNetLinksHeaderLength + links.links.size() * kNetLinkLength, '\0');
  bytes.replace(0, 4, kMagic);
  Put32(bytes, 4, links.nextMsgId);
  Put32(bytes, 8, links.scanFrom);
  Put32(bytes, 12, links.followedRenumbering);
  std::size_t at = kNetLinksHeaderLength;
  // Writes the links in the order they stand; if they were not ascending by serial, DecodeNetLinks
  // would refuse the result.
  for (const NetLink& link : links.links) {
    Put32(bytes, at, link.serial);
    bytes[at + 4] = static_cast<char>(link.kind);
    Put16(bytes, at + 8, link.origin.zone);
    Put16(bytes, at + 10, link.origin.net);
    Put16(bytes, at + 12, link.origin.node);
    Put16(bytes, at + 14, link.origin.point);
    PutText(bytes, at + 16, link.msgId);
    PutText(bytes, at + 88, link.replyTo);
    at += kNetLinkLength;
  }
  return bytes;
}

}  // namespace formats

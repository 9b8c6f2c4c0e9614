// KORVONET.DAT: what the board keeps of the network's lines beside its
// message base, one record per message that came from the network or went
// out to it, keyed by the message's serial. The kludges themselves are
// never shown to callers; the board needs them to answer (a reply names
// the MSGID it answers, a netmail reply goes to the sender's address) and
// to know what came from the network, which is never sent back.
//
// Header (16 bytes):
//   0  4  "KNET"
//   4  4  the serial of the next MSGID this board gives (32-bit LE)
//   8  4  the first message serial the scan has still to look at
//  12  4  the serial renumbering last followed (a digest of its plan), 0: none
// Record (160 bytes), in serial order:
//   0  4  message serial (32-bit LE)
//   4  1  1: echomail tossed in, 2: netmail tossed in, 3: sent out
//   5  3  0
//   8  8  the sender's address: zone, net, node, point (16-bit LE each)
//  16 72  the MSGID (NUL-filled): the message's own, or the one the board gave
//  88 72  the MSGID it answers, or NULs
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ftn_address.h"

namespace formats {

inline constexpr std::string_view kNetLinksFile = "KORVONET.DAT";
inline constexpr std::size_t kNetLinksHeaderLength = 16;
inline constexpr std::size_t kNetLinkLength = 160;
inline constexpr std::size_t kNetLinkMsgIdLength = 72;

enum class NetLinkKind : std::uint8_t { kEchoIn = 1, kNetmailIn = 2, kSent = 3 };

struct NetLink {
  std::uint32_t serial = 0;
  NetLinkKind kind = NetLinkKind::kEchoIn;
  FtnAddress origin;
  std::string msgId;    // at most 72
  std::string replyTo;  // at most 72
};

struct NetLinks {
  std::uint32_t nextMsgId = 0;
  std::uint32_t scanFrom = 0;
  std::uint32_t followedRenumbering = 0;
  std::vector<NetLink> links;  // in serial order

  const NetLink* Find(std::uint32_t serial) const;
  // The link of the message that has this MSGID (the one a REPLY names).
  const NetLink* FindByMsgId(std::string_view msgId) const;
  // Adds a link, keeping the serial order; a link of the same serial is replaced.
  void Put(NetLink link);
  // Keeps only the links whose serial `serialNow` finds still in the base,
  // each under the serial it gives (the base's serials after a purge or a
  // renumbering); drops the rest.
  template <typename Map>
  void Follow(Map&& serialNow);
};

// The file's bytes, or nothing when they are not such a file: a header
// that is not one, a length that is no whole number of records, records
// out of serial order or of an unknown kind.
std::optional<NetLinks> DecodeNetLinks(std::string_view bytes);
std::string EncodeNetLinks(const NetLinks& links);

template <typename Map>
void NetLinks::Follow(Map&& serialNow) {
  std::vector<NetLink> kept;
  for (NetLink& link : links) {
    const std::optional<std::uint32_t> now = serialNow(link.serial);
    if (!now) continue;
    link.serial = *now;
    kept.push_back(std::move(link));
  }
  links.clear();
  for (NetLink& link : kept) Put(std::move(link));
}

}  // namespace formats

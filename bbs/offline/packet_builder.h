// The caller's QWK packet: the messages new to him (serial at or above
// his mark) in the conferences he chose and may use, and the private mail
// addressed to him, oldest first and at most the packet limit, as the
// zip the reader opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/offline_settings.h"
#include "formats/qwk_choices.h"

namespace bbs {

// The addressee of a reader's ADD and DROP requests, as DOOR.ID names it.
inline constexpr std::string_view kControlName = "KORVO";

struct BuiltPacket {
  std::string zip;
  std::size_t messages = 0;
  // Where the caller's mark goes once the packet reached him: past the
  // last message taken, or to the first one the limit left for the next.
  std::uint32_t nextMark = 0;
};

// Packet name: "<BBSID>.QWK".
std::string PacketName(const formats::OfflineSettings& settings);
std::string ReplyName(const formats::OfflineSettings& settings);

BuiltPacket BuildPacket(const formats::QwkChoice& choice, const formats::OfflineSettings& settings);

// The packet reached the caller whole: his mark moves past it (in
// KORVOQWK.DAT) and the activity log says so.
void RecordPacketSent(formats::QwkChoice choice, const BuiltPacket& packet);

}  // namespace bbs

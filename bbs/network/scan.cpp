/*
 * Collects the board's unsent network messages and writes them as one packet for the uplink.
 * ScanOutgoing picks the messages by their serial, conference and link, takes the node's lock,
 * builds the packet in memory, writes it and then adds it to the mailer's file list. The link file
 * is its memory: scanFrom, nextMsgId and a link for each message sent keep a later scan from
 * sending the same message again. These marks are saved last, after the packet and the list are
 * written.
 */
#include "bbs/network/scan.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/network/network_files.h"
#include "formats/ftn_export.h"
#include "formats/ftn_outbound.h"
#include "formats/ftn_packet.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/spool_files.h"

namespace bbs {

namespace {

inline constexpr const char* kProgram = "Korvo 1.0";

std::string WithoutTrailingSpaces(std::string text) {
  // For "AB  " the last other character is at 1 and the erase starts at 2. For text of spaces
  // alone, npos + 1 wraps to 0 and the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// "MM-DD-YYYY" and "HH:MM:SS" of the header; the time now where they are no date.
formats::FtnDateTime Written(const formats::MessageHeader& header) {
  // The date must give all three numbers, while the time may lack its seconds: "12:30" is accepted
  // and leaves second as it was initialised.
  formats::FtnDateTime when;
  if (std::sscanf(header.date.c_str(), "%d-%d-%d", &when.month, &when.day, &when.year) != 3 ||
      std::sscanf(header.time.c_str(), "%d:%d:%d", &when.hour, &when.minute, &when.second) < 2 || when.month < 1 ||
      when.month > 12) {
    return NowForNetwork();
  }
  return when;
}

struct Outgoing {
  formats::MessageHeader header;
  std::optional<formats::NetLink> pending;  // the reply's link: what it answers, and for netmail where it goes
};

}  // namespace

ScanOutcome ScanOutgoing(const formats::FtnSettings& settings) {
  ScanOutcome outcome;
  // Comes before the selection, which needs scanFrom: on a board that has just joined, the mark
  // equals NEXTMSG and the old base stays at home.
  StartNetLinksIfNew();
  formats::NetLinks& links = SiteNetLinks();

  std::vector<Outgoing> outgoing;
  for (const formats::MessageHeader& header : AllHeaders()) {
    // The sign is tested before the cast, since a serial of -1 would become 4294967295 and pass
    // the scanFrom test.
    if (header.serial <= 0 || static_cast<std::uint32_t>(header.serial) < links.scanFrom) continue;
    const formats::NetLink* link = links.Find(static_cast<std::uint32_t>(header.serial));
    if (link != nullptr && link->kind != formats::NetLinkKind::kSent) continue;  // it came from the network
    if (link != nullptr && !link->msgId.empty()) continue;                       // sent already
    const bool echo = header.conference > 0 && settings.TagOf(header.conference).has_value();
    // In conference 0 a link is what tells a reply to netmail from private mail between local
    // users, which has none and stays here.
    const bool netmailReply = header.conference == 0 && link != nullptr;
    if (!echo && !netmailReply) continue;
    outgoing.push_back({header, link != nullptr ? std::optional<formats::NetLink>(*link) : std::nullopt});
  }
  // MSGID serials are handed out in this order, so they rise with the messages' own serials.
  std::sort(outgoing.begin(), outgoing.end(),
            [](const Outgoing& a, const Outgoing& b) { return a.header.serial < b.header.serial; });
  const std::uint32_t scannedTo = static_cast<std::uint32_t>(SITE.NEXTMSG);
  if (outgoing.empty()) {
    // The mark moves on even when nothing qualifies, and the file is written just when the mark
    // has changed.
    if (links.scanFrom != scannedTo) {
      links.scanFrom = scannedTo;
      SaveSiteNetLinks();
    }
    return outcome;
  }

  const formats::FtnAddress self = *settings.address;
  const formats::FtnAddress uplink = *settings.uplink;
  const formats::FtnOutboundName node = formats::FtnOutboundOf(uplink, uplink.zone);
  const std::filesystem::path folder(settings.outbound);
  const std::filesystem::path busy = folder / (node.base + "." + std::string(formats::kFtnBusyExtension));
  // The lock cannot be created in a folder that does not exist. The lock's own parent is used
  // because the node's base name may carry a subfolder.
  platform::MakeFolder(busy.parent_path().string());
  if (!platform::CreateLockFile(busy.string())) {
    // Neither scanFrom nor nextMsgId has moved yet, so the next scan finds the same messages.
    outcome.busy = true;
    return outcome;
  }

  formats::FtnPacket packet;
  const formats::FtnDateTime now = NowForNetwork();
  packet.header.orig = self;
  packet.header.dest = uplink;
  packet.header.year = static_cast<std::uint16_t>(now.year);
  // The packet header counts months from 0: January is 1 in now and 0 here.
  packet.header.month = static_cast<std::uint16_t>(now.month - 1);
  packet.header.day = static_cast<std::uint16_t>(now.day);
  packet.header.hour = static_cast<std::uint16_t>(now.hour);
  packet.header.minute = static_cast<std::uint16_t>(now.minute);
  packet.header.second = static_cast<std::uint16_t>(now.second);
  packet.header.password = settings.password;
  const int utcOffset = platform::UtcOffsetMinutes(platform::TheClock().WallTime());
  const std::uint32_t firstMsgId = links.nextMsgId;
  std::vector<formats::NetLink> sent;
  for (const Outgoing& message : outgoing) {
    formats::FtnOutgoing out;
    out.from = self;
    out.uplink = uplink;
    if (message.header.conference > 0) {
      out.area = *settings.TagOf(message.header.conference);
    } else {
      // pending has a value here: a message of conference 0 passed the selection because it had a
      // link.
      out.to = message.pending->origin;
    }
    out.fromName = WithoutTrailingSpaces(message.header.from);
    out.toName = WithoutTrailingSpaces(message.header.to);
    out.subject = WithoutTrailingSpaces(message.header.subject);
    out.written = Written(message.header);
    // A block number outside the base is not read; such a message goes out without text lines.
    if (message.header.block >= 0 && message.header.block < SITE.MAXMSGS) {
      for (const std::string& line : ReadMessageLines(message.header.block)) {
        out.lines.push_back(WithoutTrailingSpaces(line));
      }
    }
    out.msgIdSerial = links.nextMsgId++;
    if (message.pending) out.replyTo = message.pending->replyTo;
    out.program = kProgram;
    out.utcOffsetMinutes = utcOffset;
    out.origin = settings.origin;
    packet.messages.push_back(formats::BuildFtnMessage(out));
    // The filled MSGID marks the message as sent for later scans, and lets an incoming reply be
    // matched to it. The address is the recipient's for netmail, the uplink's for echomail.
    sent.push_back({static_cast<std::uint32_t>(message.header.serial), formats::NetLinkKind::kSent,
                    out.area.empty() ? out.to : uplink, formats::FtnMsgId(self, out.msgIdSerial), out.replyTo});
    (out.area.empty() ? outcome.netmail : outcome.echomail) += 1;
  }

  // The packet is named after its first MSGID serial, counting up past names already in the folder
  // so that a packet still waiting is not overwritten.
  std::uint32_t name = firstMsgId;
  while (std::filesystem::exists(folder / formats::FtnPacketName(name))) ++name;
  // The mailer may run in another directory, so the list needs the full path.
  const std::filesystem::path packetPath = std::filesystem::absolute(folder / formats::FtnPacketName(name));
  try {
    // The packet is written before the list names it, so the mailer finds no entry for a packet
    // that is not there yet.
    platform::RewriteWholeFile(packetPath.string(), formats::WriteFtnPacket(packet));
    platform::AppendToFile((folder / (node.base + "." + formats::FtnFileListExtension(formats::FtnFlavor::kNormal)))
                               .string(),
                           "^" + packetPath.string() + "\n");
  } catch (...) {
    // Without this a failed write would leave the lock behind, and later scans would report the
    // mailer as busy.
    platform::RemoveFile(busy.string());
    throw;
  }
  platform::RemoveFile(busy.string());
  // Reached when both writes went through. After an exception the messages carry no sent mark and
  // are selected again.
  for (formats::NetLink& link : sent) links.Put(std::move(link));
  links.scanFrom = scannedTo;
  SaveSiteNetLinks();
  return outcome;
}

}  // namespace bbs

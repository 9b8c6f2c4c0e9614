/*
 * Reads the mail files of inbound one at a time and stores their messages. TossInbound builds one
 * Toss and hands it the packets and bundles; File unpacks one, has Check turn its packets into
 * Arrivals without writing to the message base, drops duplicates and makes sure there is room
 * before Store writes anything. The Toss keeps the ids of messages seen from file to file, and
 * looks up the free places anew for each file. The configuration, the ids and the links are
 * written after the messages, and the inbound file is removed last.
 */
#include "bbs/network/toss.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_store.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/network/network_files.h"
#include "bbs/network/network_settings.h"
#include "bbs/users/name_index.h"
#include "formats/ascii_case.h"
#include "formats/caller_text.h"
#include "formats/fields.h"
#include "formats/ftn_import.h"
#include "formats/ftn_outbound.h"
#include "formats/ftn_packet.h"
#include "formats/user_record.h"
#include "formats/zip_archive.h"
#include "platform/core/files.h"
#include "platform/core/spool_files.h"

namespace bbs {

namespace {

inline const formats::ZipLimits kBundleLimits{1024, 64ull << 20};

void Say(const std::string& text) { std::fprintf(stderr, "bbs: %s\n", formats::LogText(text).c_str()); }

// A packet may leave the zone out (type 2 writers): it is then ours.
formats::FtnAddress InZone(formats::FtnAddress address, std::uint16_t zone) {
  // Needed before addresses are compared: with zone 21, 0:1/2 becomes 21:1/2, while an address
  // that names its zone is left as it is.
  if (address.zone == 0) address.zone = zone;
  return address;
}

// A message without a MSGID is known by what it says.
std::string DupeKey(const formats::FtnImport& message, const formats::FtnPackedMessage& packed) {
  // The MSGID alone is the key, so two messages of one area with the same MSGID count as one even
  // when their texts differ.
  if (!message.msgId.empty()) return message.msgId;
  // 64-bit FNV-1a over the five parts, so the same message gives the same key on a later toss too.
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string* part : {&packed.from, &packed.to, &packed.dateTime, &packed.subject, &packed.text}) {
    for (const char c : *part) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Closes each part with one more byte, so that "ab" then "c" is not hashed as the same bytes
    // as "a" then "bc".
    hash = (hash ^ 0xFFu) * 1099511628211ull;
  }
  char text[40];
  std::snprintf(text, sizeof text, "NOMSGID %016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Month first: 4 January 2027 gives 01-04-2027.
std::string BoardDate(const formats::FtnDateTime& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", when.month, when.day, when.year);
  return text;
}

std::string BoardTime(const formats::FtnDateTime& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour, when.minute, when.second);
  return text;
}

// What a checked file brings: the messages to store, each with where it goes.
struct Arrival {
  formats::FtnImport message;
  // Stays 0 for netmail; Check sets it from the area for echomail.
  int conference = 0;
  int addressee = 0;  // user record for netmail
  std::string dupeKey;
};

struct InboundFile {
  std::string name;
  std::string path;
};

// Holds the settings by reference, so they must outlive it. They must have an address and an
// uplink, since Check dereferences both.
class Toss {
 public:
  Toss(const formats::FtnSettings& settings) : settings_(settings), seen_(LoadSeenMsgIds()) {
    for (const formats::NameIndexEntry& entry : ReadNameIndex()) {
      const std::string name = formats::AsciiUpper(formats::Unpadded(entry.name));
      // Keyed in upper case without padding, the form in which Check looks a name up. emplace
      // keeps the first entry, so of two equal names the earlier one in the index gets the
      // netmail.
      if (!name.empty() && entry.record >= 1) users_.emplace(name, static_cast<int>(entry.record));
    }
  }

  // A bare packet that fails its check goes to bad/ as the file it is. In a bundle the packet is
  // the unit: one that fails is written out to bad/ and the others are still tossed.
  void File(const InboundFile& file, TossOutcome& outcome) {
    const std::optional<std::string> bytes = platform::ReadWholeFile(file.path);
    if (!bytes) return;
    std::vector<std::pair<std::string, std::string>> packets;
    const bool bundle = formats::IsFtnBundleName(file.name);
    if (bundle) {
      formats::ZipReadResult zip = formats::ReadZip(*bytes, kBundleLimits);
      if (!zip.ok()) return ToBad(file, "damaged bundle: " + zip.error, outcome);
      for (formats::ZipEntry& entry : zip.entries) {
        // Folders in the entry's name are dropped: "mail/00000001.pkt" is judged, and named in
        // bad/, as "00000001.pkt".
        const std::string inner = std::filesystem::path(entry.name).filename().string();
        if (!formats::IsFtnPacketName(inner)) {
          WriteBad(file.name + "-" + inner, entry.data, "no packet in a bundle", outcome);
          continue;
        }
        packets.emplace_back(inner, std::move(entry.data));
      }
    } else {
      packets.emplace_back(file.name, *bytes);
    }

    std::vector<Arrival> arrivals;
    // seen_ learns a message only when Store has written it, so repeats within this file, across
    // all packets of a bundle, need a set of their own.
    std::unordered_set<std::string> inThisFile;
    for (const auto& [name, data] : packets) {
      // Kept apart from `arrivals` until the packet has passed, so a packet that fails at its last
      // message leaves nothing behind.
      std::vector<Arrival> ofPacket;
      const std::string why = Check(data, ofPacket);
      if (!why.empty()) {
        if (!bundle) return ToBad(file, why, outcome);
        WriteBad(file.name + "-" + name, data, why, outcome);
        continue;
      }
      for (Arrival& arrival : ofPacket) {
        const std::string area = arrival.message.area;
        if (seen_.Contains(area, arrival.dupeKey) || !inThisFile.insert(area + " " + arrival.dupeKey).second) {
          ++outcome.dupes;
          continue;
        }
        arrivals.push_back(std::move(arrival));
      }
    }

    // Counted in parts, not messages, since each part takes a slot and a block of its own.
    std::size_t needed = 0;
    for (const Arrival& arrival : arrivals) needed += arrival.message.parts.size();
    // The slots and blocks of the whole file, found in one pass.
    free_.slots = FreeSlots(static_cast<int>(needed));
    free_.blocks = FreeBlocks(static_cast<int>(needed));
    free_.next = 0;
    // Room for the whole file or nothing is stored: 3 parts with 2 free slots wait in inbound.
    // Duplicates are already out, so a file of nothing but duplicates needs 0 places and passes.
    if (needed > free_.slots.size() || needed > free_.blocks.size()) {
      Say("the message base is full: " + file.name + " stays in inbound (" + std::to_string(needed) +
          " messages) until a purge makes room");
      outcome.trouble = true;
      outcome.stayed = true;
      return;
    }
    // Until the links are on the disk, only the scan mark tells the scan
    // that these serials came from the network: it moves past them first,
    // when nothing written on the board waits below it for the scan.
    formats::NetLinks& links = SiteNetLinks();
    // When something does wait, the mark is left alone, and the links saved further down tell the
    // scan which messages came from the network.
    const bool nothingWaits = links.scanFrom >= static_cast<std::uint32_t>(SITE.NEXTMSG);
    if (nothingWaits) {
      // With the counter at 100 and 3 parts to store, the mark is saved as 103 before the first of
      // them is written.
      links.scanFrom = static_cast<std::uint32_t>(SITE.NEXTMSG) + static_cast<std::uint32_t>(needed);
      SaveSiteNetLinks();
    }
    for (const Arrival& arrival : arrivals) Store(arrival, outcome);
    // Store passes writeCounter as false, so this one write covers the counter for all messages of
    // the file.
    WriteConfig();
    // The value saved above was reckoned before storing; now the counter itself gives the mark.
    if (nothingWaits) links.scanFrom = static_cast<std::uint32_t>(SITE.NEXTMSG);
    platform::RewriteWholeFile(DataPath(std::string(formats::kSeenMsgIdsFile)), seen_.Encode(), true);
    SaveSiteNetLinks();
    // Last on purpose: if WriteConfig throws, for one, the file is still in inbound.
    platform::RemoveFileDurably(file.path);
    ++outcome.files;
  }

 private:
  // Empty when the packet may be tossed whole; else why not.
  std::string Check(const std::string& data, std::vector<Arrival>& arrivals) {
    // Fills only `arrivals` and writes nothing to the base, which lets File discard the packet
    // whatever message it fails on.
    const formats::FtnPacketReadResult read = formats::ReadFtnPacket(data);
    if (!read.ok()) return "damaged: " + read.error;
    const formats::FtnPacketHeader& header = read.packet.header;
    const std::uint16_t zone = settings_.address->zone;
    const formats::FtnAddress from = InZone(header.orig, zone);
    if (from != InZone(*settings_.uplink, zone)) {
      return "from " + formats::FormatFtnAddress(from) + ", not the uplink " +
             formats::FormatFtnAddress(*settings_.uplink);
    }
    if (!formats::FtnPasswordsMatch(header.password, settings_.password)) {
      return "wrong password from " + formats::FormatFtnAddress(from);
    }
    for (const formats::FtnPackedMessage& packed : read.packet.messages) {
      Arrival arrival{formats::ImportFtnMessage(packed, header, static_cast<std::size_t>(SITE.MAXLINES)), 0, 0, ""};
      arrival.dupeKey = DupeKey(arrival.message, packed);
      if (!arrival.message.area.empty()) {
        const std::optional<int> conference = settings_.ConferenceOf(arrival.message.area);
        // One unknown area refuses the whole packet, including the messages already collected
        // before it.
        if (!conference) return "unknown area " + arrival.message.area;
        arrival.conference = *conference;
        arrivals.push_back(std::move(arrival));
        continue;
      }
      // Netmail: a leaf routes none; only what is for this board is stored.
      if (InZone(arrival.message.destination, zone) != *settings_.address) {
        // No reason to refuse the packet: the message is logged and skipped, and the rest is
        // tossed.
        Say("netmail from " + formats::FormatFtnAddress(arrival.message.origin) + " for " +
            formats::FormatFtnAddress(arrival.message.destination) + " is not for this board: not stored");
        continue;
      }
      const auto user = users_.find(formats::AsciiUpper(formats::Unpadded(arrival.message.to)));
      if (user != users_.end()) {
        arrival.addressee = user->second;
      } else {
        // For no user here: the sysop reads it, with the name it was for
        // as a first line that the parts leave room for.
        arrival.addressee = kSysopRecord;
        // With MAXLINES at 5 the text is cut again at 4 lines a part, so the note brings the first
        // part to 5, and a text of five lines takes two parts. With MAXLINES at 1 the note would
        // leave no line for text, so it is left out. The dupeKey from the first import stays.
        if (SITE.MAXLINES > 1) {
          const std::string to = arrival.message.to;
          arrival.message = formats::ImportFtnMessage(packed, header, static_cast<std::size_t>(SITE.MAXLINES) - 1);
          std::vector<std::string>& first = arrival.message.parts.front().lines;
          first.insert(first.begin(), "(for " + to + ")");
        }
      }
      arrivals.push_back(std::move(arrival));
    }
    return "";
  }

  // Relies on File having set free_ to at least as many places as the parts it is about to store.
  void Store(const Arrival& arrival, TossOutcome& outcome) {
    const formats::FtnImport& message = arrival.message;
    std::string to = message.to;
    if (arrival.addressee != 0) {
      // Netmail is headed with the name from the user record, so "Jane Caller" is stored as "JANE
      // CALLER"; if the record's name is empty, the message's own stays.
      const formats::UserRecord user = formats::DecodeUserRecord(USERFILE.Read(arrival.addressee));
      const std::string name = formats::Unpadded(user.name);
      if (!name.empty()) to = name;
    }
    for (const formats::MessagePart& part : message.parts) {
      if (free_.next >= free_.slots.size()) return;
      const int slot = free_.slots[free_.next];
      const int block = free_.blocks[free_.next];
      ++free_.next;
      formats::MessageHeader header;
      header.from = message.from;
      header.to = to;
      // A message that brings no date is dated with the present time.
      const formats::FtnDateTime when = message.written.value_or(NowForNetwork());
      header.date = BoardDate(when);
      header.time = BoardTime(when);
      header.conference = static_cast<std::int16_t>(arrival.conference);
      header.subject = part.subject;
      const std::optional<StoredMessage> stored =
          StoreMessageInBlock(slot, block, header, part.lines, arrival.addressee, /*writeCounter=*/false);
      if (!stored) return;
      ++outcome.stored;
      // Each part has its own link under its own serial, with the same ids. They are cut to
      // kNetLinkMsgIdLength here, while the key for duplicates is kept uncut.
      SiteNetLinks().Put({static_cast<std::uint32_t>(stored->serial),
                          message.area.empty() ? formats::NetLinkKind::kNetmailIn : formats::NetLinkKind::kEchoIn,
                          message.origin, message.msgId.substr(0, formats::kNetLinkMsgIdLength),
                          message.replyId.substr(0, formats::kNetLinkMsgIdLength)});
    }
    // Once a message, after its last part; it reaches the disk when File writes seen_.
    seen_.Add(message.area, arrival.dupeKey);
  }

  // The file counts as taken only when the move worked; trouble is set either way.
  void ToBad(const InboundFile& file, const std::string& why, TossOutcome& outcome) {
    const std::string target = FreeBadName(file.name);
    if (!platform::RenameFile(file.path, target)) {
      Say(file.name + " cannot be moved to " + target + " (" + why + "): it stays in inbound");
      outcome.stayed = true;
    } else {
      Say(file.name + " moved to bad/: " + why);
      ++outcome.files;
    }
    outcome.trouble = true;
  }

  // Writes out one entry of a bundle and leaves the bundle itself to File, so `files` is not
  // counted here.
  void WriteBad(const std::string& name, const std::string& data, const std::string& why, TossOutcome& outcome) {
    platform::RewriteWholeFile(FreeBadName(name), data);
    Say(name + " written to bad/: " + why);
    outcome.trouble = true;
  }

  // A name in bad/ that holds no file yet: a packet of the same name that
  // went there before is kept.
  std::string FreeBadName(const std::string& name) {
    const std::string folder = BadFolder(settings_);
    platform::MakeFolder(folder);
    std::string path = folder + "/" + name;
    // A second x.pkt becomes x.pkt.1, a third x.pkt.2.
    for (int n = 1; std::filesystem::exists(path); ++n) path = folder + "/" + name + "." + std::to_string(n);
    return path;
  }

  struct FreePlaces {
    std::vector<int> slots;
    std::vector<int> blocks;
    // Index into both lists: the slot and the block at the same position go to one part.
    std::size_t next = 0;
  };

  const formats::FtnSettings& settings_;
  FreePlaces free_;
  formats::SeenMsgIds seen_;
  std::unordered_map<std::string, int> users_;
};

// Shared by InboundHasMail and TossInbound, so that both mean the same files.
bool IsMail(const std::string& name) { return formats::IsFtnPacketName(name) || formats::IsFtnBundleName(name); }

}  // namespace

bool InboundHasMail(const formats::FtnSettings& settings) {
  for (const platform::SpoolFile& file : platform::ListSpoolFiles(settings.inbound)) {
    if (IsMail(file.name)) return true;
  }
  return false;
}

TossOutcome TossInbound(const formats::FtnSettings& settings, std::size_t mostFiles) {
  TossOutcome outcome;
  StartNetLinksIfNew();
  Toss toss(settings);
  std::size_t handled = 0;
  for (const platform::SpoolFile& file : platform::ListSpoolFiles(settings.inbound)) {
    if (!IsMail(file.name)) continue;
    // Set only when a further mail file turns up past the limit: with a limit of 3, three files
    // leave moreWaiting false and a fourth sets it.
    if (mostFiles != 0 && handled == mostFiles) {
      outcome.moreWaiting = true;
      break;
    }
    ++handled;
    toss.File({file.name, (std::filesystem::path(settings.inbound) / file.name).string()}, outcome);
  }
  return outcome;
}

}  // namespace bbs

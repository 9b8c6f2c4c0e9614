/*
 * Takes in a reply packet whole or refuses it whole. A first pass unzips it, sorts out conference
 * requests and duplicates, and plans each remaining reply as headers and parts without touching
 * the base. Only when every reply is acceptable and the slots suffice does a second pass store
 * them. The digests of the replies are written after that, so a refused packet can be sent again.
 * Conference changes go into the caller's copy of the choice, which he must save himself.
 */
#include "bbs/offline/reply_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_store.h"
#include "bbs/offline/conference_access.h"
#include "bbs/offline/offline_files.h"
#include "bbs/offline/packet_builder.h"
#include "bbs/users/name_index.h"
#include "formats/ascii_case.h"
#include "formats/charset.h"
#include "formats/ftn_import.h"
#include "formats/message_parts.h"
#include "formats/qwk_control.h"
#include "formats/rep_reader.h"
#include "formats/user_record.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  // A text of blanks only has no start, and substr would throw on npos.
  if (start == std::string_view::npos) return {};
  return std::string(text.substr(start, text.find_last_not_of(' ') - start + 1));
}

// Readers of today write UTF-8; older ones code page 437 itself. A text
// whose high bytes all form UTF-8 sequences is taken as UTF-8.
bool LooksLikeUtf8(const formats::RepMessage& reply) {
  // Plain ASCII is valid UTF-8 too, but leaves this false and counts as code page 437, where those
  // bytes mean the same.
  bool high = false;
  const auto valid = [&high](std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const auto byte = static_cast<unsigned char>(text[i]);
      // The top bits of the first byte give the length: C3 hex starts with 110, so two bytes. A
      // byte such as 82 hex, starting with 10, can't begin a sequence and gets 0, which marks the
      // text as code page 437.
      std::size_t length = byte < 0x80           ? 1
                           : (byte >> 5) == 0x6  ? 2
                           : (byte >> 4) == 0xE  ? 3
                           : (byte >> 3) == 0x1E ? 4
                                                 : 0;
      // Also catches a sequence cut off by the end of the text, before the loop below reads past
      // it.
      if (length == 0 || i + length > text.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
      }
      high = high || length > 1;
      i += length;
    }
    return true;
  };
  if (!valid(reply.to) || !valid(reply.subject)) return false;
  for (const std::string& line : reply.lines) {
    if (!valid(line)) return false;
  }
  return high;
}

// A field or line of the reply as typed text would be.
std::string Typed(std::string_view text, formats::TextCharset charset) {
  return formats::CleanLine(formats::ToCp437(text, charset));
}

// One reply ready to store. The parts share the header and differ in subject and lines; an
// addressee record of 0 means no user is addressed.
struct Planned {
  formats::MessageHeader header;
  std::vector<formats::MessagePart> parts;
  int addresseeRecord = 0;
};

std::optional<int> UserNamed(std::string_view name) {
  // Both sides are trimmed and put in capitals, so padding and case don't matter. Index entries
  // without a name are passed over, and the first match wins.
  const std::string wanted = formats::AsciiUpper(Trimmed(name));
  for (const formats::NameIndexEntry& entry : ReadNameIndex()) {
    if (!entry.name.empty() && formats::AsciiUpper(Trimmed(entry.name)) == wanted) return static_cast<int>(entry.record);
  }
  return std::nullopt;
}

// The name a user's record holds (blank for a record nobody holds yet).
std::string UserNameOf(int record) { return formats::DecodeUserRecord(USERFILE.Read(record)).name; }

// The subject must be the bare word: "add" counts, "ADD 5" doesn't and is handled as an ordinary
// reply.
bool IsAreaControl(const formats::RepMessage& reply, std::string_view controlName) {
  const std::string subject = formats::AsciiUpper(Trimmed(reply.subject));
  return formats::AsciiUpper(Trimmed(reply.to)) == controlName && (subject == "ADD" || subject == "DROP");
}

void ApplyAreaChange(formats::QwkChoice& choice, int conference, bool add) {
  auto& list = choice.conferences;
  const auto at = std::lower_bound(list.begin(), list.end(), conference);
  const bool present = at != list.end() && *at == conference;
  // Access is asked only for adding, so a conference he may no longer use can still be dropped.
  // Adding one already there, or dropping one that isn't, changes nothing.
  if (add && !present && MayUseConference(conference)) list.insert(at, conference);
  if (!add && present) list.erase(at);
}

// The message a reply becomes, or why the packet is refused.
std::string PlanReply(const formats::RepMessage& reply, Planned& plan) {
  const formats::TextCharset charset =
      LooksLikeUtf8(reply) ? formats::TextCharset::kUtf8 : formats::TextCharset::kCp437;
  std::string to = Trimmed(Typed(reply.to, charset));
  if (to.empty()) to = "ALL";
  // Either sign makes the reply private: one flagged private in conference 3 is stored in
  // conference 0.
  if (reply.isPrivate || reply.conference == 0) {
    std::optional<int> record;
    // The sysop's names are tried before the index, so they reach his record whatever the index
    // holds.
    if (NamesTheSysop(formats::AsciiUpper(to))) record = kSysopRecord;
    if (!record) record = UserNamed(to);
    if (!record) return "private mail to " + to + ", who is no user here";
    plan.addresseeRecord = *record;
    plan.header.conference = 0;
  } else {
    if (!MayUseConference(reply.conference)) {
      return "conference " + std::to_string(reply.conference) + " is not open to you";
    }
    plan.header.conference = static_cast<std::int16_t>(reply.conference);
    // A public reply may go to a name nobody here has. It then keeps the typed name and no record,
    // where private mail is refused.
    if (formats::AsciiUpper(to) != "ALL") plan.addresseeRecord = UserNamed(to).value_or(0);
  }
  if (plan.addresseeRecord != 0) {
    const std::string stored = Trimmed(UserNameOf(plan.addresseeRecord));
    // The spelling of the user record replaces the typed one; a blank record leaves the typed
    // name.
    if (!stored.empty()) to = stored;
  }
  plan.header.to = to.substr(0, formats::kHeaderTextLength);
  plan.header.from = USER.UNM;
  std::string subject = Trimmed(Typed(reply.subject, charset));
  if (subject.empty()) subject = "(no subject)";
  std::vector<std::string> lines;
  lines.reserve(reply.lines.size());
  for (const std::string& line : reply.lines) lines.push_back(Typed(line, charset));
  // The limit is raised to at least 1, so a setting of 0 can't ask for parts without lines.
  plan.parts = formats::SplitIntoParts(subject.substr(0, formats::kHeaderTextLength), formats::BaseLines(lines),
                                       static_cast<std::size_t>(std::max(SITE.MAXLINES, 1)));
  return {};
}

}  // namespace

ReplyOutcome ImportReplies(std::string_view packet, const formats::OfflineSettings& settings,
                           formats::QwkChoice& choice) {
  ReplyOutcome outcome;
  // Every refusal comes before the first store, so the outcome returned has nothing saved.
  const auto refuse = [&outcome](std::string why) {
    outcome.refusal = std::move(why);
    return outcome;
  };
  if (packet.size() > kMostReplyBytes) return refuse("larger than the bound of 8 MiB");
  const formats::ZipReadResult archive = formats::ReadZip(packet, kReplyZipLimits);
  if (!archive.ok()) return refuse("damaged: " + archive.error);
  const formats::ZipEntry* inner = formats::FindZipEntry(archive.entries, formats::RepMessagesName(settings.bbsId));
  if (!inner)
    return refuse("no " + formats::RepMessagesName(settings.bbsId) + " inside: not a reply packet of this board");
  const formats::RepReadResult rep = formats::ReadRep(inner->data, settings.bbsId);
  if (!rep.ok()) return refuse(rep.error);

  std::vector<formats::QwkAreaChange> changes;
  // This file is optional. Its requests come first and those sent as messages follow, so the later
  // wins: DROP 3 here and ADD 3 in a message leave conference 3 chosen.
  if (const formats::ZipEntry* toDoor = formats::FindZipEntry(archive.entries, formats::kQwkToDoorFile)) {
    changes = formats::ReadQwkToDoor(toDoor->data);
  }

  formats::SeenMsgIds seen = ReadSeenReplies();
  const std::string caller = Trimmed(USER.UNM);
  std::vector<Planned> planned;
  std::size_t slotsNeeded = 0;
  for (std::size_t i = 0; i < rep.messages.size(); ++i) {
    const formats::RepMessage& reply = rep.messages[i];
    const std::string where = "reply " + std::to_string(i + 1) + ": ";
    // Requests are taken out before the duplicate check, so the same ADD works again in a later
    // packet.
    if (IsAreaControl(reply, kControlName)) {
      changes.push_back({reply.conference, formats::AsciiUpper(Trimmed(reply.subject)) == "ADD"});
      continue;
    }
    const std::string digest = formats::RepMessageDigest(reply);
    // The digest is looked up under the caller's name, so the same text from another caller is no
    // duplicate. Each new one joins the set at once, which also catches a repeat later in this
    // packet.
    if (seen.Contains(caller, digest)) {
      ++outcome.duplicates;
      continue;
    }
    // Kept once the packet is stored; a refusal leaves the file as it was.
    seen.Add(caller, digest);
    Planned plan;
    if (std::string why = PlanReply(reply, plan); !why.empty()) return refuse(where + why);
    // Counts parts, not replies: one of 45 lines at 20 to a message needs three slots.
    slotsNeeded += plan.parts.size();
    planned.push_back(std::move(plan));
  }
  if (slotsNeeded > 0 && static_cast<std::size_t>(CountFreeSlots()) < slotsNeeded) {
    return refuse("the message base has no room for " + std::to_string(slotsNeeded) + " messages");
  }

  for (Planned& plan : planned) {
    for (const formats::MessagePart& part : plan.parts) {
      // Asked anew for each part, because the part just stored has filled the slot found before.
      const std::optional<int> slot = FindFreeSlot();
      if (!slot) break;
      formats::MessageHeader header = plan.header;
      header.subject = part.subject;
      // The message is dated when it arrives here, not when the reader wrote it.
      header.date = platform::DateText();
      header.time = platform::TimeText();
      if (!StoreMessage(*slot, header, part.lines, plan.addresseeRecord)) break;
      LogActivity(" Left Mail To ", header.to);
      ++outcome.saved;
    }
  }
  // Without a planned reply the set has gained nothing, so the file is left alone.
  if (!planned.empty()) WriteSeenReplies(seen);
  for (const formats::QwkAreaChange& change : changes) {
    ApplyAreaChange(choice, change.conference, change.add);
    // Counts the requests, even those that changed nothing; any number above 0 makes the dialogue
    // save the conferences.
    ++outcome.areaChanges;
  }
  return outcome;
}

}  // namespace bbs

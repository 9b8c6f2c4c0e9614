/*
 * Builds the caller's packet from the message base and later records that it reached him.
 * BuildPacket filters the headers, sorts them by serial, cuts them at the limit and works out the
 * next mark, then fills the QWK content and zips it in memory. It changes nothing on disk, so a
 * packet that fails to arrive can be built again with the same messages. RecordPacketSent must
 * follow only a completed transfer, since it stores the mark.
 */
#include "bbs/offline/packet_builder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/offline/conference_access.h"
#include "bbs/offline/offline_files.h"
#include "formats/fields.h"
#include "formats/qwk_packet.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

// Each name serves twice: as the file read from the data directory and as the name the packet's
// control file gives the screen.
inline constexpr std::string_view kWelcomeScreen = "WELCOME.TXT";
inline constexpr std::string_view kNewsScreen = "TODAY.TXT";
inline constexpr std::string_view kGoodbyeScreen = "SIGNOFF.TXT";

// The whole header is copied, so the message text can still be found after sorting and cutting.
struct Candidate {
  int serial = 0;
  formats::MessageHeader header;
};

// The mark is the first serial not yet taken, so a serial equal to it is wanted. The sign is
// tested before the cast, because -1 as an unsigned number would be 4294967295 and pass the mark.
bool Wanted(const formats::MessageHeader& header, const formats::QwkChoice& choice) {
  if (header.serial <= 0 || static_cast<std::uint32_t>(header.serial) < choice.mark) return false;
  // Private mail goes to its addressee alone; read mail (-1) is his no more.
  if (header.conference == 0) return formats::Unpadded(header.to) == formats::Unpadded(USER.UNM);
  // Access is asked again for a chosen conference, because the stored choice may name one he may
  // no longer use.
  if (!MayUseConference(header.conference)) return false;
  return std::binary_search(choice.conferences.begin(), choice.conferences.end(), header.conference);
}

// A screen that can't be read becomes empty text, so it doesn't stop the packet.
std::string Screen(std::string_view name) { return platform::ReadWholeFile(DataPath(std::string(name))).value_or(""); }

formats::QwkMessage PacketMessage(const formats::MessageHeader& header) {
  formats::QwkMessage message;
  message.number = static_cast<std::uint32_t>(header.serial);
  message.conference = static_cast<std::uint16_t>(header.conference);
  message.isPrivate = header.conference == 0;
  message.date = formats::QwkDate(header.date);
  message.time = formats::QwkTime(header.time);
  message.to = formats::Unpadded(header.to);
  message.from = formats::Unpadded(header.from);
  message.subject = formats::Unpadded(header.subject);
  for (const std::string& line : ReadMessageLines(header.block)) message.lines.push_back(formats::Unpadded(line));
  return message;
}

}  // namespace

std::string PacketName(const formats::OfflineSettings& settings) { return settings.bbsId + ".QWK"; }
std::string ReplyName(const formats::OfflineSettings& settings) { return settings.bbsId + ".REP"; }

BuiltPacket BuildPacket(const formats::QwkChoice& choice, const formats::OfflineSettings& settings) {
  formats::QwkChoice from = choice;
  // The renumbering of the serials moves the marks with them, so a mark
  // past the counter is one it never saw (KORVOQWK.DAT put back from before
  // it, or edited): the new-mail mark stands in for it.
  if (from.mark > static_cast<std::uint32_t>(SITE.NEXTMSG))
    from.mark = static_cast<std::uint32_t>(std::max<int>(USER.URN, 0));
  // The binary searches below need ascending order, and the list comes from the caller of this
  // function.
  std::sort(from.conferences.begin(), from.conferences.end());

  std::vector<Candidate> candidates;
  for (const formats::MessageHeader& header : AllHeaders()) {
    if (Wanted(header, from)) candidates.push_back({header.serial, header});
  }
  // Headers come in the base's own order, not by serial. Sorting before the cut makes the limit
  // keep the oldest messages.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.serial < b.serial; });

  BuiltPacket built;
  const std::size_t limit = static_cast<std::size_t>(settings.limit);
  // Must be worked out before the list is cut, while the first message left over is still in it.
  // Serials 5, 8 and 9 with a limit of 2 give mark 9; with a limit of 3 nothing is left over and
  // the mark becomes the counter.
  built.nextMark = candidates.size() > limit ? static_cast<std::uint32_t>(candidates[limit].serial)
                                             : static_cast<std::uint32_t>(SITE.NEXTMSG);
  if (candidates.size() > limit) candidates.resize(limit);

  formats::QwkPacketContent content;
  formats::QwkControl& control = content.control;
  control.boardName = BoardName();
  control.sysopName = SysopName();
  control.bbsId = settings.bbsId;
  control.date = platform::DateText();
  control.time = platform::TimeText();
  control.userName = formats::Unpadded(USER.UNM);
  control.conferences.push_back({0, MAIL.CONFNAME.empty() ? "Private Mail" : formats::Unpadded(MAIL.CONFNAME[0])});
  content.areas.push_back({0, true, true, false, true, false});
  // Conferences he may use but didn't choose are listed as well, with the chosen flag off. Private
  // mail was added above as number 0, whatever he chose.
  for (int conference : UsableConferences()) {
    const auto number = static_cast<std::uint16_t>(conference);
    control.conferences.push_back({number, formats::Unpadded(MAIL.CONFNAME[static_cast<std::size_t>(conference)])});
    const bool chosen = std::binary_search(from.conferences.begin(), from.conferences.end(), conference);
    content.areas.push_back({number, chosen, false, false, false, false});
  }
  control.welcomeFile = std::string(kWelcomeScreen);
  control.newsFile = std::string(kNewsScreen);
  control.goodbyeFile = std::string(kGoodbyeScreen);
  content.welcome = Screen(kWelcomeScreen);
  content.news = Screen(kNewsScreen);
  content.goodbye = Screen(kGoodbyeScreen);
  content.door = {"KORVO", "1.0", "Korvo BBS", std::string(kControlName), true, true};
  content.producer = "Produced by Korvo BBS";
  content.messages.reserve(candidates.size());
  for (const Candidate& candidate : candidates) content.messages.push_back(PacketMessage(candidate.header));
  built.messages = content.messages.size();
  // A zip that could not be written leaves an empty string, which the dialogue reads as failure.
  built.zip = formats::WriteZip(formats::QwkPacketFiles(content)).value_or("");
  return built;
}

// The choice is taken by value and only its mark is changed, so it must be the one the packet was
// built from. The whole set is read again so the other callers' entries survive the write.
void RecordPacketSent(formats::QwkChoice choice, const BuiltPacket& packet) {
  choice.mark = packet.nextMark;
  formats::QwkChoices choices = ReadQwkChoices();
  choices.Put(std::move(choice));
  WriteQwkChoices(choices);
  LogActivity(" QWK Packet Sent, Mssgs: ", std::to_string(packet.messages));
}

}  // namespace bbs

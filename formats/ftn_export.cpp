/*
 * Builds a packed message in two stages: BuildFtnMessage collects kludges, body and routing lines
 * in an FtnMessageText, then JoinFtnMessageText makes the single text of it. Whether the area is
 * empty decides between netmail and echomail, and with it the destination, the closing lines and
 * the private bit. Kludges come out in the order they are pushed.
 */
#include "formats/ftn_export.h"

#include <cstdio>
#include <cstdlib>

#include "formats/ftn_message_text.h"

namespace formats {

std::string FtnMsgId(const FtnAddress& address, std::uint32_t serial) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(serial));
  return FormatFtnAddress(address) + " " + hex;
}

std::string FtnTzutc(int utcOffsetMinutes) {
  char text[16];
  // The sign is written apart from the digits, as -30 minutes divided by 60 is 0 and would lose
  // it. For -330, 330 gives 5 and 30, so "-0530".
  const int minutes = std::abs(utcOffsetMinutes);
  std::snprintf(text, sizeof text, "%s%02d%02d", utcOffsetMinutes < 0 ? "-" : "", minutes / 60, minutes % 60);
  return text;
}

FtnPackedMessage BuildFtnMessage(const FtnOutgoing& message) {
  const bool echo = !message.area.empty();
  // Echomail goes to the uplink whatever the `to` address holds; only netmail uses that one.
  const FtnAddress& to = echo ? message.uplink : message.to;
  FtnMessageText text;
  text.area = message.area;
  if (!echo) {
    // INTL names the nodes (no points) of both ends, the addressee's first.
    text.kludges.push_back("INTL " + FormatFtnAddress({to.zone, to.net, to.node, 0}) + " " +
                           FormatFtnAddress({message.from.zone, message.from.net, message.from.node, 0}));
    if (message.from.point != 0) text.kludges.push_back("FMPT " + std::to_string(message.from.point));
    if (to.point != 0) text.kludges.push_back("TOPT " + std::to_string(to.point));
  }
  text.kludges.push_back("MSGID: " + FtnMsgId(message.from, message.msgIdSerial));
  if (!message.replyTo.empty()) text.kludges.push_back("REPLY: " + message.replyTo);
  text.kludges.push_back("PID: " + message.program);
  text.kludges.push_back("TZUTC: " + FtnTzutc(message.utcOffsetMinutes));
  text.kludges.push_back("CHRS: CP437 2");
  // The loop below drops blank lines from the end, stored as empty or as one space, so that the
  // text ends with its last written line.
  text.lines = message.lines;
  while (!text.lines.empty() && (text.lines.back().empty() || text.lines.back() == " ")) text.lines.pop_back();
  if (echo) {
    text.lines.push_back("");
    text.lines.push_back("--- " + message.program);
    text.lines.push_back(FtnOriginLine(message.origin, message.from));
    // A point is seen and passed by its boss: only a node names itself.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> seen = {{message.uplink.net, message.uplink.node}};
    // When a point writes, only the uplink is listed and there is no PATH line.
    if (message.from.point == 0) seen.emplace_back(message.from.net, message.from.node);
    // Sorted, so a board 1/100 with the uplink 1/2 gives "1/2 100" although the uplink's number
    // could also be the higher one.
    text.seenBy = FtnNetNodeLines(seen, true);
    if (message.from.point == 0) text.path = FtnNetNodeLines({{message.from.net, message.from.node}}, false);
  }

  FtnPackedMessage packed;
  // A point's packed messages carry its boss's net and node (FSC-0048).
  packed.origNet = message.from.net;
  packed.origNode = message.from.node;
  packed.destNet = to.net;
  packed.destNode = to.node;
  packed.attributes = static_cast<std::uint16_t>(kFtnLocal | (echo ? 0 : kFtnPrivate));
  packed.dateTime = FormatFtnDateTime(message.written);
  packed.from = message.fromName;
  packed.to = echo && message.toName.empty() ? "All" : message.toName;
  packed.subject = message.subject;
  packed.text = JoinFtnMessageText(text);
  return packed;
}

}  // namespace formats

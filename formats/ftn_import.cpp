/*
 * Splits a packed message into its kinds of lines, converts and cleans what people will read, and
 * hands the body to SplitIntoParts. The charset is settled first, because names, subject and body
 * all go through the same conversion. Addresses are then filled in from the weakest source to the
 * strongest, each later one overwriting the earlier only when it parses.
 */
#include "formats/ftn_import.h"

#include <algorithm>

#include "formats/ascii_case.h"
#include "formats/charset.h"

namespace formats {

namespace {

// The cut comes before the trim, so a cut that falls just behind a word leaves no space at the
// end.
std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The address in the last parentheses of the origin line, when it is one.
std::optional<FtnAddress> OriginLineAddress(const std::vector<std::string>& lines) {
  // Searched from the end, so an origin line quoted further up does not count. The last one
  // decides even when it holds no address: the search then stops with nothing.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!line->starts_with(" * Origin:")) continue;
    const auto open = line->rfind('(');
    const auto close = line->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    return ParseFtnAddress(std::string_view(*line).substr(open + 1, close - open - 1));
  }
  return std::nullopt;
}

std::uint16_t PointOf(const FtnMessageText& text, std::string_view kludge) {
  const std::optional<std::string> value = FtnKludgeValue(text, kludge);
  if (!value) return 0;
  // The number is put behind a made-up node so that the address parser checks it: "7" becomes
  // "1:1/1.7" and gives 7. A missing or unreadable value counts as point 0.
  const std::optional<FtnAddress> parsed = ParseFtnAddress("1:1/1." + *value);
  return parsed ? parsed->point : 0;
}

}  // namespace

std::string CleanLine(std::string_view line) {
  std::string clean;
  clean.reserve(line.size());
  for (char c : line) {
    // Compared as unsigned, since bytes from 0x80 up can be negative as char and would be dropped
    // with the control bytes; in code page 437 they are letters and line drawing.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      clean += "    ";
    } else if (byte >= 0x20 && byte != 0x7F) {
      clean += c;
    }
  }
  return clean;
}

FtnImport ImportFtnMessage(const FtnPackedMessage& message, const FtnPacketHeader& packet, std::size_t maxLines) {
  const FtnMessageText text = SplitFtnMessageText(message.text);
  FtnImport result;
  result.area = AsciiUpper(text.area);
  const std::optional<std::string> chrs = FtnKludgeValue(text, "CHRS");
  const TextCharset charset = chrs ? CharsetFromChrs(*chrs) : TextCharset::kCp437;
  // Cleaning runs on the converted text, so a control byte that comes out of the conversion is
  // dropped too.
  const auto convert = [charset](std::string_view value) { return CleanLine(ToCp437(value, charset)); };
  result.from = Cut(convert(message.from), kHeaderTextLength);
  result.to = Cut(convert(message.to), kHeaderTextLength);
  result.written = ParseFtnDateTime(message.dateTime);
  result.msgId = FtnKludgeValue(text, "MSGID").value_or("");
  result.replyId = FtnKludgeValue(text, "REPLY").value_or("");
  // Netmail counts as private even when its attribute bit is not set.
  result.isPrivate = (message.attributes & kFtnPrivate) != 0 || text.area.empty();

  std::vector<std::string> lines;
  lines.reserve(text.lines.size());
  for (const std::string& line : text.lines) lines.push_back(convert(line));
  result.parts = SplitIntoParts(convert(message.subject), BaseLines(lines), maxLines, kHeaderTextLength);

  // The sender: INTL (netmail between zones) and FMPT say it whole; else
  // the packed message's net and node in the packet's zone; for echomail
  // the MSGID or the origin line knows the sender better than the packet,
  // which names the hub that passed it on.
  result.origin = {packet.orig.zone, message.origNet, message.origNode, PointOf(text, "FMPT")};
  result.destination = {packet.dest.zone, message.destNet, message.destNode, PointOf(text, "TOPT")};
  // INTL gives the addressee first, then the sender. Each half is taken on its own, so one that
  // does not parse leaves the value from the packet, and the points from FMPT and TOPT are kept.
  if (const std::optional<std::string> intl = FtnKludgeValue(text, "INTL")) {
    const std::string_view value = *intl;
    const auto space = value.find(' ');
    if (space != std::string_view::npos) {
      if (const auto to = ParseFtnAddress(value.substr(0, space))) {
        result.destination = {to->zone, to->net, to->node, result.destination.point};
      }
      if (const auto from = ParseFtnAddress(value.substr(space + 1))) {
        result.origin = {from->zone, from->net, from->node, result.origin.point};
      }
    }
  }
  // Only echomail is corrected this way. The origin line is tried when the MSGID does not begin
  // with an address.
  if (!result.area.empty()) {
    if (const auto fromId = FtnMsgIdAddress(result.msgId)) {
      result.origin = *fromId;
    } else if (const auto fromOrigin = OriginLineAddress(text.lines)) {
      result.origin = *fromOrigin;
    }
  }
  return result;
}

}  // namespace formats

/*
 * Takes a message text apart into area, kludges, body, SEEN-BY and PATH, and joins these again in
 * that fixed order. The lookups for kludge values work on the split form, where the leading
 * control byte is already removed. Net and node lists have a writer and a reader that share one
 * shorthand: a net is named once and holds for the numbers after it on the same line. Malformed
 * input raises no error: what is not recognised stays in the body or is skipped.
 */
#include "formats/ftn_message_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace formats {

namespace {

constexpr std::size_t kLineWidth = 79;
constexpr std::string_view kArea = "AREA:";
constexpr std::string_view kSeenBy = "SEEN-BY:";
constexpr std::string_view kPath = "PATH:";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The length is compared first because std::equal reads as many characters of the text as the
  // prefix has.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // toupper is undefined for negative values, which bytes from 0x80 up would be where
           // char is signed.
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

std::string_view TrimFront(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

std::string_view TrimBack(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool ReadNumber(std::string_view text, std::uint16_t& value) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole word must be digits, so "100x" is refused instead of being read as 100.
  if (error != std::errc() || end != text.data() + text.size() || number > 0xFFFF) return false;
  value = static_cast<std::uint16_t>(number);
  return true;
}

}  // namespace

FtnMessageText SplitFtnMessageText(std::string_view text) {
  FtnMessageText message;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    // CR LF counts as one line end; taken as two, it would put an empty line after every line.
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crlf ? 2 : 1));
  }
  bool first = true;
  for (std::string_view line : lines) {
    // AREA counts only on the very first line. Further down the same word is ordinary text and
    // stays in the body.
    if (first && StartsWithNoCase(line, kArea)) {
      message.area = std::string(TrimBack(TrimFront(line.substr(kArea.size()))));
      first = false;
      continue;
    }
    first = false;
    if (!line.empty() && line.front() == kFtnKludge) {
      const std::string_view kludge = line.substr(1);
      // PATH is looked for only behind the control byte, SEEN-BY only without it, so a body line
      // that starts with "PATH:" is kept as text.
      if (StartsWithNoCase(kludge, kPath)) {
        message.path.emplace_back(TrimBack(TrimFront(kludge.substr(kPath.size()))));
      } else {
        message.kludges.emplace_back(TrimBack(kludge));
      }
    } else if (StartsWithNoCase(line, kSeenBy)) {
      message.seenBy.emplace_back(TrimBack(TrimFront(line.substr(kSeenBy.size()))));
    } else {
      message.lines.emplace_back(line);
    }
  }
  while (!message.lines.empty() && TrimBack(message.lines.back()).empty()) message.lines.pop_back();
  return message;
}

std::string JoinFtnMessageText(const FtnMessageText& message) {
  std::string text;
  const auto line = [&text](std::string_view prefix, std::string_view value) {
    text += prefix;
    text += value;
    text += '\r';
  };
  // The area must come first, or SplitFtnMessageText would not recognise it when reading the text
  // back.
  if (!message.area.empty()) line(kArea, message.area);
  for (const std::string& kludge : message.kludges) line("\x01", kludge);
  for (const std::string& value : message.lines) line("", value);
  for (const std::string& value : message.seenBy) line("SEEN-BY: ", value);
  for (const std::string& value : message.path) line("\x01PATH: ", value);
  return text;
}

std::optional<std::string> FtnKludgeValue(const FtnMessageText& message, std::string_view name) {
  for (const std::string& kludge : message.kludges) {
    const std::string_view value = kludge;
    if (!StartsWithNoCase(value, name)) continue;
    std::string_view rest = value.substr(name.size());
    // The name must end here, so that looking for "PID" does not find a longer kludge that merely
    // begins with it. Both "INTL 2:5020/1042 21:1/100" and "MSGID: ..." are accepted; of several
    // matches the first wins.
    if (rest.empty() || (rest.front() != ':' && rest.front() != ' ')) continue;
    if (rest.front() == ':') rest.remove_prefix(1);
    return std::string(TrimFront(rest));
  }
  return std::nullopt;
}

std::optional<FtnAddress> FtnMsgIdAddress(std::string_view msgId) {
  // Only the part before the first space is parsed: "21:3/7 0000beef" gives 21:3/7. Without a
  // space the whole value is tried.
  return ParseFtnAddress(msgId.substr(0, msgId.find(' ')));
}

std::string FtnOriginLine(std::string_view origin, const FtnAddress& address) {
  const std::string tail = " (" + FormatFtnAddress(address) + ")";
  constexpr std::string_view kStart = " * Origin: ";
  // The address is never cut, only the text before it: for " (21:1/100)" 79 - 11 - 11 leaves 57
  // characters. The comparison keeps the unsigned subtraction from wrapping to a huge number.
  const std::size_t room = kLineWidth > kStart.size() + tail.size() ? kLineWidth - kStart.size() - tail.size() : 0;
  return std::string(kStart) + std::string(TrimBack(origin.substr(0, std::min(origin.size(), room)))) + tail;
}

std::vector<std::string> FtnNetNodeLines(std::vector<std::pair<std::uint16_t, std::uint16_t>> nodes, bool sorted) {
  if (sorted) {
    // Pairs sort by net, then node, which brings equal nets together for the shorthand and puts
    // duplicates side by side, the only place where unique removes them. Unsorted lists keep their
    // order and their duplicates.
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  }
  // Room for "SEEN-BY: " (the longer prefix) on each line.
  constexpr std::size_t kRoom = kLineWidth - 9;
  std::vector<std::string> lines;
  std::string line;
  // No 16-bit net equals -1, so the first word names its net in full.
  int lastNet = -1;
  for (const auto& [net, node] : nodes) {
    std::string word = net == lastNet ? std::to_string(node) : std::to_string(net) + "/" + std::to_string(node);
    // The 1 is the space before the word. The nodes 1/2, 1/100 and 3/7 give "1/2 100 3/7".
    if (!line.empty() && line.size() + 1 + word.size() > kRoom) {
      lines.push_back(line);
      line.clear();
      word = std::to_string(net) + "/" + std::to_string(node);  // a new line names its net again
    }
    if (!line.empty()) line += ' ';
    line += word;
    lastNet = net;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::pair<std::uint16_t, std::uint16_t>> ReadFtnNetNodes(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> nodes;
  for (const std::string& text : lines) {
    std::string_view line = text;
    int net = -1;  // each line names its first net
    while (!(line = TrimFront(line)).empty()) {
      const std::string_view word = line.substr(0, line.find(' '));
      // The word is removed before it is examined, so the `continue`s below still move on and the
      // loop ends.
      line.remove_prefix(word.size());
      std::uint16_t node = 0;
      if (const auto slash = word.find('/'); slash != std::string_view::npos) {
        std::uint16_t newNet = 0;
        // The net is read into a variable of its own, so a bad word leaves the current net as it
        // was: in "1/2 3/x 100" the last number is still 1/100.
        if (!ReadNumber(word.substr(0, slash), newNet) || !ReadNumber(word.substr(slash + 1), node)) continue;
        net = newNet;
      } else if (net < 0 || !ReadNumber(word, node)) {
        continue;
      }
      nodes.emplace_back(static_cast<std::uint16_t>(net), node);
    }
  }
  return nodes;
}

}  // namespace formats

#include "formats/text_lines.h"

namespace formats {

std::vector<std::string> SplitScreenLines(std::string_view bytes) {
  // Without a Ctrl-Z find gives npos, and substr then keeps everything.
  bytes = bytes.substr(0, bytes.find(kEndOfFileByte));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::string line;
    while (pos < bytes.size()) {
      const char c = bytes[pos];
      const bool endsLine = c == '\r' && !(!line.empty() && line.back() == '\n');
      if (endsLine) {
        ++pos;
        while (pos < bytes.size() && bytes[pos] == '\n') ++pos;
        break;
      }
      // Tested after the CR, so 255 bytes followed by a CR give one line and no empty one after
      // it.
      if (line.size() == kMaxScreenLine) break;
      line += c;
      ++pos;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string AsOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\r' || c == '\n' || c == kEndOfFileByte) c = ' ';
  }
  return line;
}

std::string_view TakeLine(std::string_view& text) {
  const auto end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace formats

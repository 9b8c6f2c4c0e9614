#include "formats/file_directory.h"

#include "formats/items.h"
#include "formats/text_lines.h"

namespace formats {

std::vector<std::string> ParseFileDirectory(std::string_view bytes) {
  // The listing shows the directory as a text screen, where a Ctrl-Z ends
  // it; the editor sees the same lines.
  bytes = bytes.substr(0, bytes.find(kEndOfFileByte));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(pos));
      break;
    }
    lines.emplace_back(bytes.substr(pos, end - pos));
    pos = end + 1;
    if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return lines;
}

std::string SerializeFileDirectory(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += AsOneLine(line) + std::string(kCRLF);
  return bytes;
}

// The description is typed by the caller: a line break in it would add a
// line without the star, an approved entry that nobody approved.
std::string UploadLine(std::string_view typed) {
  return "*" + AsOneLine(typed) + std::string(kCRLF);
}

}  // namespace formats

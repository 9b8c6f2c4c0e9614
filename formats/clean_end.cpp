/*
 * Turns file stamps into lines of four fields and back. Reading is all or nothing: the first line
 * that does not fit makes the whole result nullopt. Names are written as they are, so a name reads
 * back only if it is not empty and holds no space or CR LF.
 */
#include "formats/clean_end.h"

#include <charconv>

namespace formats {

namespace {

// Takes one number and the space after it off the front of the text: "12 34" gives 12 and leaves
// "34". The number must use up the whole word, so "1x" fails.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& value) {
  const std::size_t end = text.find(' ');
  const std::string_view word = text.substr(0, end);
  const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || stop != word.data() + word.size()) return false;
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return true;
}

}  // namespace

std::string SerializeCleanEnd(const std::vector<FileStamp>& files) {
  std::string bytes;
  for (const FileStamp& file : files) {
    bytes += file.name + " " + std::to_string(file.size) + " " + std::to_string(file.modified) + " " +
             std::to_string(file.inode) + "\r\n";
  }
  return bytes;
}

std::optional<std::vector<FileStamp>> ParseCleanEnd(std::string_view bytes) {
  std::vector<FileStamp> files;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 2);
    const std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos) return std::nullopt;
    FileStamp file;
    file.name = std::string(line.substr(0, space));
    line.remove_prefix(space + 1);
    // The calls run left to right and each moves the line on, so their order is the order of the
    // fields. "1 2 3 4" leaves "4" and is refused.
    if (!TakeNumber(line, file.size) || !TakeNumber(line, file.modified) || !TakeNumber(line, file.inode) ||
        !line.empty()) {
      return std::nullopt;
    }
    files.push_back(std::move(file));
  }
  // Empty input counts as no stamp, not as a stamp of zero files.
  if (files.empty()) return std::nullopt;
  return files;
}

}  // namespace formats

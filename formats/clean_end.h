// KORVOEND.DAT: what a run that ended cleanly left the base files as, so
// the next start can tell that nothing changed them since. One line per
// file: its name, size in bytes, last change of its contents (nanoseconds
// since 1970) and inode number, separated by spaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct FileStamp {
  std::string name;
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

std::string SerializeCleanEnd(const std::vector<FileStamp>& files);
// nullopt for anything but whole lines of the form above (a stamp cut
// short or changed by hand says nothing).
std::optional<std::vector<FileStamp>> ParseCleanEnd(std::string_view bytes);

}  // namespace formats

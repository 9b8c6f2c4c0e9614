/*
 * Lists the names of the regular files in one directory, in byte order.
 */
#include "platform/core/directory.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/files.h"

namespace platform {

std::vector<std::string> ListDirectory(std::string_view dosPath) {
  std::vector<std::string> names;
  std::error_code error;
  // When the directory cannot be opened the iterator equals the end, so the loop body never runs.
  for (const auto& entry : std::filesystem::directory_iterator(HostPath(dosPath), error)) {
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform

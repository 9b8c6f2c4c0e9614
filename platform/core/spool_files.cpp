/*
 * Lists and creates folders, takes a lock file and converts times by the machine's time zone.
 * Filesystem errors come back as a shorter or empty list, or as false, rather than as exceptions.
 * The functions share no state and can be called in any order.
 */
#include "platform/core/spool_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <tuple>

namespace platform {

std::vector<SpoolFile> ListSpoolFiles(const std::string& folder) {
  std::vector<SpoolFile> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Separate from `error`, which ends the walk: a file removed between the listing and this look
    // is skipped alone.
    std::error_code statError;
    if (!it->is_regular_file(statError) || statError) continue;
    const auto size = it->file_size(statError);
    const auto time = it->last_write_time(statError);
    if (statError) continue;
    files.push_back({it->path().filename().string(),
                     std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count(),
                     static_cast<std::int64_t>(size)});
  }
  std::sort(files.begin(), files.end(), [](const SpoolFile& a, const SpoolFile& b) {
    return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
  });
  return files;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // create_directories also returns false for a folder that was there already, so the answer comes
  // from what exists now.
  return std::filesystem::is_directory(folder, error);
}

bool CreateLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Creating the name is what takes the lock; the pid is only information, so the write does not
  // change the result.
  [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
  ::close(fd);
  return true;
}

std::tm LocalTimeOf(std::int64_t when) {
  const std::time_t time = static_cast<std::time_t>(when);
  std::tm local{};
  ::localtime_r(&time, &local);
  return local;
}

int UtcOffsetMinutes(std::int64_t when) {
  const std::time_t time = static_cast<std::time_t>(when);
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return 0;
  // tm_gmtoff counts seconds east of UTC: 7200 gives 120, -12600 gives -210.
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace platform

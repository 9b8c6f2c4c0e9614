/*
 * Makes the directory if need be, checks that it is a real one, sets it to mode 0700 and only then
 * deletes its contents.
 */
#include "platform/core/private_directory.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/files.h"

namespace platform {

void EmptyPrivateDirectory(std::string_view dosPath) {
  const std::string path = HostPath(dosPath);
  // EEXIST is the usual case after the first use.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    throw FileError(75, "cannot make " + path);
  }
  struct stat status {};
  // A link or a file in its place would lead the files elsewhere.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    // lstat describes the name itself, so even a link to a real directory fails here.
    throw FileError(75, path + " is no directory");
  }
  ::chmod(path.c_str(), 0700);
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path, error)) {
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
  if (error) throw FileError(75, "cannot read " + path);
}

}  // namespace platform

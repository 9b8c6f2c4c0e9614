/*
 * Finds the file a command word stands for by walking PATH entry by entry and trying each
 * directory for an exact name, then for one differing in case. The first directory with a match
 * ends the search.
 */
#include "platform/core/program_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/core/files.h"

namespace platform {

namespace {

// Stands in only when PATH is unset; a PATH that is set but empty counts as one empty entry.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  // The plain-file test matters because directories usually pass X_OK as well.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Joined(const std::string& directory, std::string_view name) {
  return directory + (directory.empty() || directory.back() == '/' ? "" : "/") + std::string(name);
}

// The program `word` in `directory`: the exact name, else the lowest (in
// byte order) of the names equal to it ignoring case, so the choice never varies.
std::optional<std::string> FindIn(const std::string& directory, std::string_view word) {
  const std::string exact = Joined(directory, word);
  if (IsExecutableFile(exact)) return exact;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string_view candidate = entry->d_name;
    if (!EqualIgnoringCase(candidate, word)) continue;
    const std::string path = Joined(directory, candidate);
    if (IsExecutableFile(path) && (!found || path < *found)) found = path;
  }
  return found;
}

}  // namespace

std::optional<std::string> FindProgram(std::string_view word, bool searchCurrentDirectory) {
  // A word with a slash is a path already and is not searched for.
  if (word.empty() || word.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  const std::string_view directories = path != nullptr ? path : kDefaultPath;
  std::size_t at = 0;
  // The test is <= so that an empty last entry counts: in "/bin:" the second round starts at 5,
  // the size, and yields "".
  while (at <= directories.size()) {
    const std::size_t end = std::min(directories.find(':', at), directories.size());
    std::string directory(directories.substr(at, end - at));
    // Moved on before the continue below, which would otherwise repeat the same entry forever.
    at = end + 1;
    // An empty or relative entry is taken from the current directory.
    const bool relative = directory.empty() || directory.front() != '/';
    if (relative && !searchCurrentDirectory) continue;
    if (directory.empty()) directory = ".";
    if (auto found = FindIn(directory, word)) return found;
  }
  if (searchCurrentDirectory) return FindIn(".", word);
  return std::nullopt;
}

}  // namespace platform

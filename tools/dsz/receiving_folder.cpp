/*
 * Gives a receiver an empty folder to work in and afterwards sorts what arrived into files to keep
 * and refusals. Settle does that sorting for ReceivingFolder::TakeIn and for TakeInLeftovers
 * alike: it lists the folder, judges each entry, moves the accepted ones and deletes the folder
 * with the rest. The folder's name carries the process number, which is how a later run tells an
 * abandoned folder from one in use. Leftovers have to be settled before a new folder is made,
 * since process numbers come round again.
 */
#include "tools/dsz/receiving_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "formats/caller_text.h"
#include "platform/core/files.h"

namespace dsz {

namespace {

constexpr const char* kPrefix = ".dsz-";

std::string Join(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

// Reads the whole listing before returning, so callers may move or delete entries while they loop
// over it. A directory that cannot be opened gives an empty list.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Uses lstat, so a link is judged as a link and never as the file or directory it points to.
bool Examine(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// Every name below `folder`, relative to it, for the refusal report.
void CollectBelow(const std::string& folder, const std::string& prefix,
                  std::vector<Refusal>& refused) {
  // Reports only the entries that are not directories: "d/e/DEEP" gives one refusal and an empty
  // directory none, which is why the marks of taken names vanish silently.
  for (const std::string& name : Names(folder)) {
    const std::string path = Join(folder, name);
    struct stat st {};
    if (Examine(path, st) && S_ISDIR(st.st_mode)) {
      CollectBelow(path, prefix + name + "/", refused);
    } else {
      refused.push_back({prefix + name, Refusal::Reason::kPath});
    }
  }
}

bool Printable(const std::string& name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return formats::IsPrintable(static_cast<unsigned char>(c)); });
}

// Moves `from` to `to` unless `to` exists; false (errno EEXIST) when it does.
bool MoveIfFree(const std::string& from, const std::string& to) {
  // A plain rename would silently replace an existing file. The flag makes the check and the move
  // one step, so a file that appears after Judge has looked is still not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a link fails on a taken name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// Why the received file `name` in `folder` stays out of `directory`, if it does.
std::optional<Refusal::Reason> Judge(const std::string& directory, const std::string& name,
                                     const struct stat& received) {
  // The order decides which reason is reported: an empty file whose name is also taken counts as
  // kEmpty, since nothing came that could have replaced the other.
  if (!S_ISREG(received.st_mode) || name.front() == '.') return Refusal::Reason::kPath;
  if (!Printable(name)) return Refusal::Reason::kUnprintable;
  if (received.st_size == 0) return Refusal::Reason::kEmpty;
  if (NameTaken(directory, name)) return Refusal::Reason::kTaken;
  return std::nullopt;
}

// Moves what `folder` received into `directory` and removes the folder.
std::vector<Refusal> Settle(const std::string& directory, const std::string& folder) {
  std::vector<Refusal> refused;
  for (const std::string& name : Names(folder)) {
    const std::string path = Join(folder, name);
    struct stat received {};
    if (!Examine(path, received)) continue;
    std::error_code ignored;
    if (S_ISDIR(received.st_mode)) {
      // A mark of a taken name, or a subdirectory the sender made: whatever
      // is in it is refused.
      CollectBelow(path, name + "/", refused);
      std::filesystem::remove_all(path, ignored);
      continue;
    }
    // The directory is listed afresh for each file. If A.ZIP and a.zip both arrive and neither
    // name was taken, the first one moved in makes the second kTaken.
    if (const auto reason = Judge(directory, name, received)) {
      refused.push_back({name, *reason});
      std::filesystem::remove_all(path, ignored);
      continue;
    }
    // Done before the move, so that the file never stands in the transfer directory with its
    // execute bits.
    ClearExecuteBits(path);
    if (!MoveIfFree(path, Join(directory, name))) {
      refused.push_back({name, Refusal::Reason::kTaken});
      ::unlink(path.c_str());
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return refused;
}

}  // namespace

std::string Describe(const Refusal& refusal) {
  std::string shown;
  for (const char c : refusal.name) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so a name that spells out "\x1B" cannot pass for a
    // real escape byte in the report.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  switch (refusal.reason) {
    case Refusal::Reason::kPath:
      return shown + " refused: an upload lands directly in the upload directory";
    case Refusal::Reason::kTaken:
      return shown + " refused: a file of that name is in the upload directory";
    case Refusal::Reason::kUnprintable:
      return shown + " refused: its name holds control bytes";
    case Refusal::Reason::kEmpty:
      return shown + " not kept: nothing was received";
  }
  return shown;
}

bool NameTaken(const std::string& directory, const std::string& name) {
  const std::vector<std::string> names = Names(directory);
  return std::any_of(names.begin(), names.end(), [&](const std::string& there) {
    return platform::EqualIgnoringCase(there, name);
  });
}

void ClearExecuteBits(const std::string& path) {
  struct stat st {};
  if (!Examine(path, st) || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return;
  ::chmod(path.c_str(), st.st_mode & 07666);
}

// A relative `directory` is kept as given, so the current directory must be the same again when
// TakeIn or the destructor runs.
ReceivingFolder::ReceivingFolder(const std::string& directory, bool markTaken)
    : directory_(directory), path_(Join(directory, kPrefix + std::to_string(::getpid()))) {
  if (::mkdir(path_.c_str(), 0700) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make " + path_);
  }
  if (!markTaken) return;
  for (const std::string& name : Names(directory_)) {
    // The new folder is already in this listing and must not be marked inside itself.
    if (name.starts_with(kPrefix)) continue;
    ::mkdir(Join(path_, name).c_str(), 0500);
  }
}

ReceivingFolder::~ReceivingFolder() {
  // Covers the path where an exception skips TakeIn; the refusals are then dropped.
  if (!done_) TakeIn();
}

std::vector<Refusal> ReceivingFolder::TakeIn() {
  // Set before the work, so the destructor does not start a second round if Settle throws.
  done_ = true;
  return Settle(directory_, path_);
}

std::vector<Refusal> TakeInLeftovers(const std::string& directory) {
  std::vector<Refusal> refused;
  for (const std::string& name : Names(directory)) {
    if (!name.starts_with(kPrefix)) continue;
    const std::string number = name.substr(std::string(kPrefix).size());
    char* end = nullptr;
    const long pid = std::strtol(number.c_str(), &end, 10);
    // The rest of the name must be a positive number: kill treats zero and negative numbers as
    // process groups.
    if (number.empty() || *end != '\0' || pid <= 0) continue;
    // ESRCH alone proves the owner gone; a refused permission means it is still running. A folder
    // with this process's own number is an earlier process's, provided this runs before the
    // ReceivingFolder is made.
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    for (Refusal& left : Settle(directory, Join(directory, name))) {
      refused.push_back(std::move(left));
    }
  }
  return refused;
}

}  // namespace dsz

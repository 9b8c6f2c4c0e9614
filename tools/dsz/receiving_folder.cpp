/*
 * Gives a receiver a private subdirectory to write in and afterwards decides, entry by entry, what
 * reaches the transfer directory. The constructor hard-links that directory's plain files in and
 * notes their change times; TakeIn, the destructor and TakeInLeftovers all end in Settle, which
 * does the sorting. Leftovers have to be settled before a folder is constructed, because its name
 * comes from the process number and mkdir fails on a name that exists.
 */
#include "tools/dsz/receiving_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace dsz {

namespace {

constexpr const char* kPrefix = ".dsz-";

std::string Join(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

// The list is complete before a caller links, renames or removes anything, so those changes cannot
// disturb the reading. A directory that cannot be opened counts as empty.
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

bool Examine(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// Every name below `folder`, relative to it, for the refusal message.
void CollectBelow(const std::string& folder, const std::string& prefix,
                  std::vector<std::string>& names) {
  for (const std::string& name : Names(folder)) {
    const std::string path = Join(folder, name);
    struct stat st {};
    if (Examine(path, st) && S_ISDIR(st.st_mode)) {
      CollectBelow(path, prefix + name + "/", names);
    } else {
      names.push_back(prefix + name);
    }
  }
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Moves what is new or changed in `folder` into `directory`; removes the
// rest. `linked`: the files linked in, with their change times then.
std::vector<std::string> Settle(const std::string& directory, const std::string& folder,
                                const std::map<std::string, timespec>& linked) {
  std::vector<std::string> refused;
  for (const std::string& name : Names(folder)) {
    const std::string path = Join(folder, name);
    struct stat received {};
    if (!Examine(path, received)) continue;
    if (!S_ISREG(received.st_mode) || name.front() == '.') {
      if (S_ISDIR(received.st_mode)) {
        CollectBelow(path, name + "/", refused);
      } else {
        refused.push_back(name);
      }
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
      continue;
    }
    const std::string target = Join(directory, name);
    // Two links to one file share device and inode. They need their own branch because rename does
    // nothing when both names are the same file.
    struct stat there {};
    if (Examine(target, there) && there.st_dev == received.st_dev &&
        there.st_ino == received.st_ino) {
      // The transfer directory's own file, linked in: resumed in place, or untouched.
      const auto before = linked.find(name);
      // Writing moves the change time, and unlike the modification time a receiver cannot set it
      // to a chosen value.
      if (before != linked.end() && !SameTime(before->second, received.st_ctim)) {
        ClearExecuteBits(path);
      }
      ::unlink(path.c_str());
      continue;
    }
    ClearExecuteBits(path);
    if (::rename(path.c_str(), target.c_str()) != 0) ::unlink(path.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return refused;
}

}  // namespace

void ClearExecuteBits(const std::string& path) {
  struct stat st {};
  // A mode of 0755 becomes 0644 below; a file without execute bits is not touched, so its change
  // time stays.
  if (!Examine(path, st) || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) return;
  ::chmod(path.c_str(), st.st_mode & 07666);
}

ReceivingFolder::ReceivingFolder(const std::string& directory)
    : directory_(directory), path_(Join(directory, kPrefix + std::to_string(::getpid()))) {
  if (::mkdir(path_.c_str(), 0700) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot make " + path_);
  }
  for (const std::string& name : Names(directory_)) {
    if (name.starts_with(kPrefix)) continue;
    const std::string own = Join(directory_, name);
    struct stat st {};
    if (!Examine(own, st) || !S_ISREG(st.st_mode)) continue;
    const std::string in = Join(path_, name);
    // Linking itself moves the change time, so it is read afterwards; an earlier value would make
    // untouched files look received.
    if (::link(own.c_str(), in.c_str()) == 0 && Examine(in, st)) linked_[name] = st.st_ctim;
  }
}

ReceivingFolder::~ReceivingFolder() {
  if (!done_) TakeIn();
}

std::vector<std::string> ReceivingFolder::TakeIn() {
  // Set first, so that the destructor does not settle the folder again if Settle throws.
  done_ = true;
  return Settle(directory_, path_, linked_);
}

std::vector<std::string> TakeInLeftovers(const std::string& directory) {
  std::vector<std::string> refused;
  for (const std::string& name : Names(directory)) {
    if (!name.starts_with(kPrefix)) continue;
    const std::string number = name.substr(std::string(kPrefix).size());
    char* end = nullptr;
    const long pid = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || pid <= 0) continue;
    // Signal 0 only asks whether the process exists. A failure other than ESRCH, such as EPERM,
    // still means it does, so its folder is left alone.
    if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
    for (std::string& left : Settle(directory, Join(directory, name), {})) refused.push_back(left);
  }
  return refused;
}

}  // namespace dsz

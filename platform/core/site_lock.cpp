#include "platform/core/site_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

// Names the descriptor of the held lock across an exec; set only for it.
constexpr char kPassedVariable[] = "KORVO_SITE_LOCK";

// The restart hands the listening sockets on as descriptors 3, 4, ...
// (over whatever was there); the lock stays clear of them.
constexpr int kLockFdFloor = 100;

int heldFd = -1;
bool handedOn = false;

bool SameFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// The lock descriptor the run before this one held, when it is this file's.
int AdoptPassedLock(const std::string& path) {
  const char* passed = std::getenv(kPassedVariable);
  if (passed == nullptr) return -1;
  char* end = nullptr;
  const long fd = std::strtol(passed, &end, 10);
  const bool number = end != passed && *end == '\0' && fd >= 0 && fd <= INT_MAX;
  unsetenv(kPassedVariable);
  if (!number || !SameFile(static_cast<int>(fd), path)) return -1;
  fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
}

int OpenLockFile(const std::string& path, LockFile missing) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (missing == LockFile::kCreate ? O_CREAT : 0), 0644);
  // On a read-only file system the lock still keeps a second board off.
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, kLockFdFloor);
  if (high < 0) return fd;
  close(fd);
  return high;
}

long ReadPid(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  const long pid = std::strtol(text, nullptr, 10);
  return pid > 0 ? pid : 0;
}

void WritePid(int fd) {
  const std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
  // Only a help for the message of a second board: a full disk may refuse it.
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, text.data(), text.size(), 0);
}

}  // namespace

std::optional<SiteHolder> HoldSite(const std::string& directory, const std::string& name, LockFile missing) {
  const std::string path = directory + "/" + name;
  if (heldFd >= 0 && SameFile(heldFd, path)) return std::nullopt;  // held already
  int fd = AdoptPassedLock(path);
  handedOn = fd >= 0;
  if (fd < 0) fd = OpenLockFile(path, missing);
  if (fd < 0) return std::nullopt;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const SiteHolder holder{ReadPid(fd)};
    close(fd);
    handedOn = false;
    // A file system without locks (ENOLCK) cannot tell; the board goes on.
    if (error != EWOULDBLOCK) return std::nullopt;
    return holder;
  }
  if (!handedOn) WritePid(fd);
  if (heldFd >= 0 && heldFd != fd) close(heldFd);
  heldFd = fd;
  return std::nullopt;
}

bool SiteHeldSinceEarlierRun() { return handedOn; }

void PrepareSiteLockForExec() {
  if (heldFd < 0) return;
  fcntl(heldFd, F_SETFD, 0);
  setenv(kPassedVariable, std::to_string(heldFd).c_str(), 1);
}

}  // namespace platform

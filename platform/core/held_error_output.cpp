#include "platform/core/held_error_output.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

namespace {

constexpr char kName[] = "korvo-held-errors";
// A board that waits for days may gather much; beyond the limit only the
// latest part is kept.
constexpr off_t kKeepLimit = off_t{1} << 20;
constexpr off_t kKeptPart = off_t{256} << 10;

bool SameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

// The error output is the held one already (the run before this one set it).
bool Held() {
  char target[128];
  const ssize_t length = readlink("/proc/self/fd/2", target, sizeof target - 1);
  if (length <= 0) return false;
  return std::string_view(target, static_cast<std::size_t>(length)).starts_with(std::string("/memfd:") + kName);
}

off_t HeldSize() {
  struct stat held {};
  return fstat(STDERR_FILENO, &held) == 0 ? held.st_size : 0;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ReadHeld(off_t from, off_t size) {
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const ssize_t got = pread(STDERR_FILENO, bytes.data(), bytes.size(), from);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

void KeepLatestPart() {
  const off_t size = HeldSize();
  if (size <= kKeepLimit) return;
  std::string latest = ReadHeld(size - kKeptPart, kKeptPart);
  const auto lineStart = latest.find('\n');
  latest.erase(0, lineStart == std::string::npos ? 0 : lineStart + 1);
  if (ftruncate(STDERR_FILENO, 0) != 0) return;
  WriteAll(STDERR_FILENO, "(earlier messages left out)\n" + latest);
}

}  // namespace

void HoldErrorOutput() {
  std::fflush(stderr);
  if (Held()) {
    KeepLatestPart();
    return;
  }
  if (!SameTerminal(STDERR_FILENO, STDOUT_FILENO)) return;
  // Without close-on-exec: as descriptor 2 it outlives the board's restart.
  const int held = memfd_create(kName, 0);
  if (held < 0) return;
  fcntl(held, F_SETFL, O_APPEND);
  dup2(held, STDERR_FILENO);
  close(held);
}

void ReleaseErrorOutput() {
  std::fflush(stderr);
  if (!Held()) return;
  const std::string held = ReadHeld(0, HeldSize());
  // Held only when it was the terminal of the screen, which standard output is.
  dup2(STDOUT_FILENO, STDERR_FILENO);
  WriteAll(STDERR_FILENO, held);
}

}  // namespace platform

#include "tools/dsz/relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "platform/core/unique_fd.h"
#include "platform/programs/child_process.h"

namespace dsz {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
volatile sig_atomic_t hungUp = 0;

void NoteHangUp(int) { hungUp = 1; }

// lrzsz's program along PATH (it is never taken from the transfer directory).
std::optional<std::string> FindAlongPath(const std::string& name) {
  const char* variable = std::getenv("PATH");
  const std::string directories = variable != nullptr ? variable : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= directories.size()) {
    std::size_t end = directories.find(':', at);
    if (end == std::string::npos) end = directories.size();
    const std::string directory = directories.substr(at, end - at);
    at = end + 1;
    if (directory.empty() || directory.front() != '/') continue;
    const std::string path = directory + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// One end of a byte stream with what waits to be written to it.
struct Flow {
  int from = -1;
  int to = -1;
  bool open = true;  // `from` may still deliver
  std::string waiting;
};

// Reads what `fd` has now into `into`: false at its end (or a failure).
bool ReadSome(int fd, std::string& into) {
  char buffer[kChunk];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      into.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Writes what `fd` takes now: false once it takes nothing more.
bool WriteSome(int fd, std::string& from) {
  while (!from.empty()) {
    const ssize_t written = ::write(fd, from.data(), from.size());
    if (written > 0) {
      from.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    return written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

}  // namespace

int RunRelayed(const std::vector<std::string>& program) {
  const std::optional<std::string> path = FindAlongPath(program.at(0));
  if (!path) throw std::runtime_error(program[0] + " not found (install lrzsz)");
  int theirIn[2], theirOut[2];
  if (::pipe2(theirIn, O_CLOEXEC) != 0 || ::pipe2(theirOut, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  platform::UniqueFd programIn(theirIn[0]), toProgram(theirIn[1]);
  platform::UniqueFd fromProgram(theirOut[0]), programOut(theirOut[1]);

  struct sigaction note {};
  note.sa_handler = NoteHangUp;
  sigaction(SIGHUP, &note, nullptr);
  signal(SIGPIPE, SIG_IGN);

  platform::ChildProcess child(*path, program, {programIn.Get(), programOut.Get(), -1},
                               /*ownSession=*/false);
  programIn.Reset();
  programOut.Reset();
  for (int fd : {0, 1, toProgram.Get(), fromProgram.Get()}) NonBlocking(fd);

  Flow caller{0, toProgram.Get(), true, {}};   // the caller's bytes, for lrzsz
  Flow lrzsz{fromProgram.Get(), 1, true, {}};  // lrzsz's bytes, for the caller
  bool programTakes = true;
  bool hungUpPassedOn = false;
  // The caller is gone: so is the transfer.
  auto passHangUpOn = [&] {
    caller.open = false;
    if (!hungUpPassedOn) child.HangUp();
    hungUpPassedOn = true;
  };
  while (lrzsz.open || !lrzsz.waiting.empty()) {
    if (hungUp) passHangUpOn();
    pollfd waits[4];
    nfds_t count = 0;
    auto watch = [&](int fd, short events) { waits[count++] = {fd, events, 0}; };
    if (caller.open && caller.waiting.size() < kChunk) watch(caller.from, POLLIN);
    if (lrzsz.open && lrzsz.waiting.size() < kChunk) watch(lrzsz.from, POLLIN);
    if (!lrzsz.waiting.empty()) watch(lrzsz.to, POLLOUT);
    if (!caller.waiting.empty() && programTakes) watch(caller.to, POLLOUT);
    if (count == 0) break;
    if (::poll(waits, count, 1000) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      const pollfd& w = waits[i];
      if (w.revents == 0) continue;
      if (w.fd == caller.from && !ReadSome(caller.from, caller.waiting)) {
        passHangUpOn();
      } else if (w.fd == lrzsz.from && !ReadSome(lrzsz.from, lrzsz.waiting)) {
        lrzsz.open = false;
      }
    }
    if (!lrzsz.waiting.empty() && !WriteSome(lrzsz.to, lrzsz.waiting)) break;
    if (programTakes && !caller.waiting.empty() && !WriteSome(caller.to, caller.waiting)) {
      programTakes = false;
      caller.waiting.clear();
    }
  }
  // Left early (the caller's side takes nothing more): lrzsz is hung up too.
  if (lrzsz.open && !hungUpPassedOn) child.HangUp();
  toProgram.Reset();
  fromProgram.Reset();
  child.Wait();
  return child.ExitCode();
}

}  // namespace dsz

#include "platform/programs/pty_relay.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/core/clock.h"

namespace platform {

namespace {

// While the line still sends earlier output the relay looks again this soon.
constexpr std::chrono::milliseconds kPacing{1};
// Otherwise a wait ends at the latest after this, so the program's end and
// the carrier are noticed even when nothing moves.
constexpr std::chrono::milliseconds kIdle{20};

void SetFlags(int fd, int fdFlags, int statusFlags) {
  if (fdFlags != 0) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | fdFlags);
  if (statusFlags != 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | statusFlags);
}

}  // namespace

RawPty OpenRawPty() {
  termios raw{};
  cfmakeraw(&raw);
  raw.c_cflag |= CREAD | CLOCAL;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, &raw, &size) != 0) {
    throw std::system_error(errno, std::generic_category(), "openpty");
  }
  RawPty pty{UniqueFd(master), UniqueFd(slave)};
  SetFlags(master, FD_CLOEXEC, O_NONBLOCK);
  SetFlags(slave, FD_CLOEXEC, 0);
  return pty;
}

void PtyRelay::Pump() {
  TakeFromCaller();
  GiveToProgram();
  if (!closed_ && LineHasRoom()) {
    const std::string output = TakeFromProgram();
    if (!output.empty()) {
      line_.Write(output);
      sentSinceEmpty_ += output.size();
    }
  }
}

// Pacing: the line's buffer never holds more than the window and a chunk,
// however slowly the caller takes the data.
bool PtyRelay::LineHasRoom() {
  if (sentSinceEmpty_ < kWindow) return true;
  if (!line_.TransmitterEmpty()) return false;
  sentSinceEmpty_ = 0;
  return true;
}

void PtyRelay::TakeFromCaller() {
  if (toProgram_.size() < kChunk) toProgram_ += line_.ReadAvailable(kChunk - toProgram_.size());
}

void PtyRelay::GiveToProgram() {
  while (!toProgram_.empty() && !closed_) {
    const ssize_t written = write(master_, toProgram_.data(), toProgram_.size());
    if (written > 0) {
      toProgram_.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // EIO: nobody holds the program's side any more; what the caller sends
    // now has no reader.
    toProgram_.clear();
    return;
  }
  if (closed_) toProgram_.clear();
}

std::string PtyRelay::TakeFromProgram() {
  std::string output;
  char buffer[16 * 1024];
  while (output.size() < kChunk) {
    // Never past the chunk: the terminal hands over reads of any length.
    const std::size_t room = kChunk - output.size();
    const ssize_t got = read(master_, buffer, room < sizeof buffer ? room : sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // EIO (or end of file): every holder of the slave closed it.
    closed_ = true;
    break;
  }
  return output;
}

std::chrono::milliseconds PtyRelay::PrepareWait(WaitSet& waits) {
  // The line holds back what the relay has not taken, so the caller's
  // bytes cannot wake the wait for nothing.
  line_.PrepareWait(waits);
  std::chrono::milliseconds timeout = kIdle;
  // Bytes the line holds that the relay could not take yet (the program
  // had not taken the last ones) wake no descriptor: the wait must not block.
  if (toProgram_.size() < kChunk && line_.Available() > 0) timeout = std::chrono::milliseconds(0);
  if (!closed_) {
    short events = 0;
    if (!toProgram_.empty()) events |= POLLOUT;
    if (LineHasRoom()) {
      events |= POLLIN;
    } else {
      timeout = std::min(timeout, kPacing);
    }
    waits.Watch(master_, events);
  }
  if (waits.WakeTime()) {
    const auto untilEvent = std::chrono::ceil<std::chrono::milliseconds>(*waits.WakeTime() - TheClock().Now());
    timeout = std::max(std::chrono::milliseconds(0), std::min(timeout, untilEvent));
  }
  return timeout;
}

void PtyRelay::DrainOutput(std::chrono::milliseconds limit) {
  Clock& clock = TheClock();
  const auto giveUpAt = clock.Now() + limit;
  while (!closed_ && clock.Now() < giveUpAt) {
    const std::string output = TakeFromProgram();
    if (!output.empty()) {
      line_.Write(output);
      continue;
    }
    if (closed_) break;
    WaitSet waits;
    waits.Watch(master_, POLLIN);
    clock.Poll(waits, kIdle);
  }
}

}  // namespace platform

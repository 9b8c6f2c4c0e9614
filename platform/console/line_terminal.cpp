#include "platform/console/line_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

// term.h defines macros with common names (lines, columns, clear...): it
// comes last and only here.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed screen is no reason to stop the dialogue
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// tputs writes through a plain function; it sends to this descriptor.
int clearTarget = 1;
int PutToTarget(int c) {
  char byte = static_cast<char>(c);
  WriteAll(clearTarget, std::string_view(&byte, 1));
  return c;
}

// The terminal's own clear sequence, from its terminfo entry.
const char* ClearSequence(int fd) {
  static bool loaded = false;
  static const char* sequence = nullptr;
  if (!loaded) {
    loaded = true;
    int error = 0;
    if (::setupterm(nullptr, fd, &error) == OK) {
      char* cap = ::tigetstr(const_cast<char*>("clear"));
      if (cap != nullptr && cap != reinterpret_cast<char*>(-1)) sequence = cap;
    }
  }
  return sequence;
}

}  // namespace

LineTerminal::LineTerminal(int inputFd, int outputFd)
    : in_(inputFd),
      out_(outputFd),
      inputIsTerminal_(::isatty(inputFd) == 1),
      outputIsTerminal_(::isatty(outputFd) == 1) {}

void LineTerminal::Write(std::string_view text) { WriteAll(out_, text); }

void LineTerminal::Clear() {
  if (!outputIsTerminal_) return;
  if (const char* sequence = ClearSequence(out_)) {
    clearTarget = out_;
    ::tputs(sequence, 1, PutToTarget);
  }
}

void LineTerminal::Beep() { WriteAll(out_, "\a"); }

bool LineTerminal::FillBuffer() {
  if (ended_) return false;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
}

std::optional<std::string> LineTerminal::TakeLine() {
  std::size_t end;
  while ((end = pending_.find('\n')) == std::string::npos) {
    if (!FillBuffer()) break;
  }
  if (end == std::string::npos && pending_.empty()) return std::nullopt;
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end == std::string::npos ? end : end + 1);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> LineTerminal::ReadLine() {
  auto line = TakeLine();
  if (line && !inputIsTerminal_) Write("\n");
  return line;
}

std::optional<char> LineTerminal::ReadKey(std::string_view prompt) {
  if (inputIsTerminal_) {
    if (pending_.empty()) return ReadRawKey(prompt);
    Write(prompt);
    char key = pending_.front();  // typed ahead
    pending_.erase(0, 1);
    return key;
  }
  Write(prompt);
  auto line = TakeLine();
  if (!line) return std::nullopt;
  return line->empty() ? '\r' : line->front();
}

// One key with the terminal in raw mode for just that read. Signal keys
// are plain keys meanwhile, so an interrupt cannot leave the terminal raw.
std::optional<char> LineTerminal::ReadRawKey(std::string_view prompt) {
  termios saved;
  const bool haveModes = ::tcgetattr(in_, &saved) == 0;
  if (haveModes) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(in_, TCSANOW, &raw);
  }
  Write(prompt);
  char key = 0;
  ssize_t n;
  do {
    n = ::read(in_, &key, 1);
  } while (n < 0 && errno == EINTR);
  if (haveModes) ::tcsetattr(in_, TCSANOW, &saved);
  if (n <= 0) {
    ended_ = true;
    return std::nullopt;
  }
  return key;
}

}  // namespace platform

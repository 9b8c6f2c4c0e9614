#include "platform/programs/external_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/line.h"
#include "platform/core/main_loop.h"
#include "platform/core/unique_fd.h"
#include "platform/line/serial_line.h"
#include "platform/programs/child_process.h"
#include "platform/programs/pty_relay.h"

namespace platform {

namespace {

constexpr const char* kDefaultPath = "/bin:/usr/bin";
// A hung-up program that does not end within this is killed.
constexpr std::chrono::milliseconds kHangUpGrace{3000};
// Output a program wrote just before it ended may still be on its way.
constexpr std::chrono::milliseconds kDrainLimit{500};
// How often a wait without a relay looks at the program and the line.
constexpr std::chrono::milliseconds kWatch{20};

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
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

// Ignores the terminal's interrupt and quit keys while a program has the
// terminal (they reach the program, which shares the board's process
// group), as the standard library's system() does.
class TerminalSignalsIgnored {
 public:
  TerminalSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &savedInterrupt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  TerminalSignalsIgnored(const TerminalSignalsIgnored&) = delete;
  TerminalSignalsIgnored& operator=(const TerminalSignalsIgnored&) = delete;
  ~TerminalSignalsIgnored() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

std::unique_ptr<ChildProcess> Start(const std::string& path, const std::vector<std::string>& words,
                                    const ChildProcess::Streams& streams, bool ownSession) {
  try {
    return std::make_unique<ChildProcess>(path, words, streams, ownSession);
  } catch (const std::system_error& failure) {
    std::fprintf(stderr, "bbs: %s\n", failure.what());
    return nullptr;
  }
}

// The program has the serial device itself; the board only watches the
// carrier (without reading, so that no byte of the program's is taken).
ProgramEnd RunOnDevice(const std::string& path, const std::vector<std::string>& words,
                       const std::string& device) {
  UniqueFd terminal(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.Valid()) {
    std::fprintf(stderr, "bbs: cannot open %s for %s\n", device.c_str(), words[0].c_str());
    return ProgramEnd::kNotFound;
  }
  std::unique_ptr<ChildProcess> child =
      Start(path, words, {terminal.Get(), terminal.Get(), -1}, /*ownSession=*/true);
  if (!child) return ProgramEnd::kNotFound;
  while (child->Running()) {
    if (!DeviceCarrierDetect(terminal.Get())) {
      child->HangUpAndReap(kHangUpGrace);
      return ProgramEnd::kCarrierLost;
    }
    TheClock().SleepFor(kWatch);
  }
  return ProgramEnd::kEnded;
}

// The program has a pseudo-terminal that the board relays to the call.
ProgramEnd RunOnRelay(const std::string& path, const std::vector<std::string>& words, Line& line) {
  RawPty pty;
  try {
    pty = OpenRawPty();
  } catch (const std::system_error& failure) {
    std::fprintf(stderr, "bbs: %s\n", failure.what());
    return ProgramEnd::kNotFound;
  }
  std::unique_ptr<ChildProcess> child =
      Start(path, words, {pty.slave.Get(), pty.slave.Get(), -1}, /*ownSession=*/true);
  if (!child) return ProgramEnd::kNotFound;
  // Only the program holds its side now, so the master reports its end.
  pty.slave.Reset();
  PtyRelay relay(line, pty.master.Get());
  // The program's bytes pass as they are, both ways.
  struct Untranslated {
    Line& line;
    explicit Untranslated(Line& l) : line(l) { line.ProgramHasLine(true); }
    ~Untranslated() { line.ProgramHasLine(false); }
  } untranslated(line);
  for (;;) {
    relay.Pump();
    if (!line.CarrierDetect()) {
      child->HangUpAndReap(kHangUpGrace);
      return ProgramEnd::kCarrierLost;
    }
    if (!child->Running()) {
      relay.DrainOutput(kDrainLimit);
      return ProgramEnd::kEnded;
    }
    WaitSet waits;
    const std::chrono::milliseconds timeout = relay.PrepareWait(waits);
    // Its terminal may report the end before the program has ended.
    waits.Watch(child->EndDescriptor(), POLLIN);
    TheClock().Poll(waits, timeout);
    line.Service(waits);
  }
}

}  // namespace

std::vector<std::string> CommandWords(std::string_view commandLine) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < commandLine.size()) {
    const std::size_t start = commandLine.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(commandLine.find(' ', start), commandLine.size());
    words.emplace_back(commandLine.substr(start, end - start));
    at = end;
  }
  return words;
}

std::optional<std::string> FindProgram(std::string_view word, bool searchCurrentDirectory) {
  if (word.empty() || word.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  const std::string_view directories = path != nullptr ? path : kDefaultPath;
  std::size_t at = 0;
  while (at <= directories.size()) {
    const std::size_t end = std::min(directories.find(':', at), directories.size());
    std::string directory(directories.substr(at, end - at));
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

ProgramEnd RunOnLine(std::string_view commandLine, Line& line, bool searchCurrentDirectory) {
  const std::vector<std::string> words = CommandWords(commandLine);
  if (words.empty()) return ProgramEnd::kNotFound;
  const std::optional<std::string> path = FindProgram(words[0], searchCurrentDirectory);
  if (!path) return ProgramEnd::kNotFound;
  const std::string device = line.TerminalDevice();
  if (!device.empty()) return RunOnDevice(*path, words, device);
  return RunOnRelay(*path, words, line);
}

ProgramEnd RunOnConsole(std::string_view commandLine, bool headless, Line* line,
                        bool searchCurrentDirectory) {
  const std::vector<std::string> words = CommandWords(commandLine);
  if (words.empty()) return ProgramEnd::kNotFound;
  const std::optional<std::string> path = FindProgram(words[0], searchCurrentDirectory);
  if (!path) return ProgramEnd::kNotFound;
  UniqueFd nothing;
  if (headless) nothing.Reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const TerminalSignalsIgnored keysGoToTheProgram;
  std::unique_ptr<ChildProcess> child =
      Start(*path, words, {nothing.Get(), -1, -1}, /*ownSession=*/false);
  if (!child) return ProgramEnd::kNotFound;
  while (child->Running()) {
    if (line != nullptr) {
      ServiceLineFor(*line, kWatch);
    } else {
      TheClock().SleepFor(kWatch);
    }
  }
  return ProgramEnd::kEnded;
}

}  // namespace platform

#include "platform/programs/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/core/clock.h"

extern char** environ;

namespace platform {

namespace {

// posix_spawn's settings, released however the start ends.
class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// The name under which the terminal on `fd` opens ("" if it has none).
std::string TerminalName(int fd) {
  char name[256];
  if (fd < 0 || !isatty(fd) || ttyname_r(fd, name, sizeof name) != 0) return "";
  return name;
}

}  // namespace

// posix_spawn shares the board's memory until the exec instead of copying
// it as fork does: the start of every transfer and door is that much shorter.
ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const Streams& streams, bool ownSession)
    : ownSession_(ownSession) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnSettings settings;
  posix_spawn_file_actions_t* actions = settings.Actions();
  posix_spawnattr_t* attributes = settings.Attributes();
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(attributes, &signals);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(attributes, flags);
  if (streams.in >= 0) posix_spawn_file_actions_adddup2(actions, streams.in, STDIN_FILENO);
  if (streams.out >= 0) posix_spawn_file_actions_adddup2(actions, streams.out, STDOUT_FILENO);
  if (streams.err >= 0) posix_spawn_file_actions_adddup2(actions, streams.err, STDERR_FILENO);
  // A terminal opened in the new session becomes its controlling terminal
  // (opened without waiting for a carrier, and closed again at once).
  const std::string terminal = ownSession ? TerminalName(streams.in) : "";
  if (!terminal.empty()) {
    posix_spawn_file_actions_addopen(actions, STDERR_FILENO + 1, terminal.c_str(), O_RDWR | O_NONBLOCK, 0);
  }
  // The board's sockets, files and the pseudo-terminal's master stay with the board.
  posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1);

  const int failure = posix_spawn(&pid_, path.c_str(), actions, attributes, argv.data(), environ);
  if (failure != 0) {
    pid_ = -1;  // a child that could not run the program was reaped by posix_spawn
    throw std::system_error(failure, std::generic_category(), "cannot run " + path);
  }
  // Close-on-exec by itself.
  ended_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) HangUpAndReap(std::chrono::seconds(2));
}

bool ChildProcess::Running() {
  if (reaped_) return false;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == 0) return true;
  reaped_ = true;
  status_ = status;
  return false;
}

void ChildProcess::Wait() {
  if (reaped_) return;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  status_ = status;
}

int ChildProcess::ExitCode() const {
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return WEXITSTATUS(status_);
}

void ChildProcess::Signal(int signal) {
  if (reaped_) return;
  // A group that is gone already (every member ended) is no failure.
  if (ownSession_ && kill(-pid_, signal) == 0) return;
  kill(pid_, signal);
}

void ChildProcess::HangUp() {
  Signal(SIGHUP);
  // A program stopped by job control would never see the hang-up.
  Signal(SIGCONT);
}

void ChildProcess::HangUpAndReap(std::chrono::milliseconds grace) {
  HangUp();
  Clock& clock = TheClock();
  const auto giveUpAt = clock.Now() + grace;
  while (Running()) {
    if (clock.Now() >= giveUpAt) {
      Signal(SIGKILL);
      Wait();
      return;
    }
    clock.SleepFor(std::chrono::milliseconds(5));
  }
}

}  // namespace platform

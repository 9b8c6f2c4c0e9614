#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/clock.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform {

namespace {

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv,
                                const ChildProcess::Streams& streams, bool ownSession,
                                int reportFd) {
  if (ownSession) {
    setsid();
    if (streams.in >= 0 && isatty(streams.in)) ioctl(streams.in, TIOCSCTTY, 0);
  }
  if (streams.in >= 0) dup2(streams.in, STDIN_FILENO);
  if (streams.out >= 0) dup2(streams.out, STDOUT_FILENO);
  if (streams.err >= 0) dup2(streams.err, STDERR_FILENO);
  // The board's sockets, files and the pseudo-terminal's master stay with
  // the board (the report pipe closes itself at the exec).
  close_range(3, static_cast<unsigned>(reportFd) - 1, 0);
  close_range(static_cast<unsigned>(reportFd) + 1, ~0U, 0);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(path, argv, environ);
  const int failure = errno;
  [[maybe_unused]] const ssize_t written = write(reportFd, &failure, sizeof failure);
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
                           const Streams& streams, bool ownSession)
    : ownSession_(ownSession) {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  UniqueFd reportRead(report[0]);
  UniqueFd reportWrite(report[1]);
  // The report pipe must not sit on a descriptor the child is about to use
  // for its standard streams.
  if (reportWrite.Get() <= STDERR_FILENO) {
    reportWrite.Reset(fcntl(reportWrite.Get(), F_DUPFD_CLOEXEC, 3));
  }

  pid_ = fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) BecomeProgram(path.c_str(), argv.data(), streams, ownSession, reportWrite.Get());

  reportWrite.Reset();
  // Close-on-exec by itself.
  ended_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid_, 0)));
  int failure = 0;
  ssize_t got;
  do {
    got = read(reportRead.Get(), &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    Wait();
    throw std::system_error(failure, std::generic_category(), "cannot run " + path);
  }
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

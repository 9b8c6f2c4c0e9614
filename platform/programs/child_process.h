// A program the board started and waits for. Whatever happens to its
// owner, the child does not outlive it unreaped: a child still running
// when its owner goes away is hung up (and killed if it will not go).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/unique_fd.h"

namespace platform {

class ChildProcess {
 public:
  // Descriptors the child gets as its standard input, output and error
  // output; -1 keeps the board's own.
  struct Streams {
    int in = -1;
    int out = -1;
    int err = -1;
  };

  // Starts the program at `path` with `arguments` (its argv, argv[0]
  // included) and the board's environment, every other descriptor closed
  // and every signal at its default. With `ownSession` the child leads a
  // session (and process group) of its own, with its standard input as
  // controlling terminal when that is a terminal. Throws std::system_error
  // when the program cannot be started.
  ChildProcess(const std::string& path, const std::vector<std::string>& arguments,
               const Streams& streams, bool ownSession);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Whether it still runs (reaps it once it ended).
  bool Running();
  // Becomes readable when it ends, so that a wait wakes at once (-1 on a
  // kernel without process descriptors: look again on a timeout then).
  int EndDescriptor() const { return ended_.Get(); }
  // Blocks until it ends.
  void Wait();
  // SIGHUP to the child (to its whole process group when it has its own),
  // as a terminal does when the line drops.
  void HangUp();
  // HangUp, then waits up to `grace` for it to end, then kills it.
  void HangUpAndReap(std::chrono::milliseconds grace);
  // Once it ended: its exit status, or 128 and the signal that ended it.
  int ExitCode() const;

 private:
  void Signal(int signal);

  pid_t pid_ = -1;
  UniqueFd ended_;
  bool ownSession_ = false;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace platform

/*
 * Replaces the running process with a fresh run of the same executable, giving it the arguments
 * read back from /proc. Closing calls are finished and output flushed first, then the sockets and
 * the gate are made ready, because nothing of this run executes after a successful execv.
 */
#include "platform/line/process.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/line/connection_closer.h"
#include "platform/line/line_gate.h"
#include "platform/line/listen_sockets.h"

namespace platform {

namespace {

// Callers still being told good-bye get this long before the exec cuts them off.
constexpr std::chrono::milliseconds kFarewellLimit{2000};

// The program's own arguments, argv[0] included, as it was started.
std::vector<std::string> OwnArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  // "ab\0\0c\0" gives "ab", "" and "c": an empty argument is kept, and the final NUL adds none.
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

}  // namespace

void ExecuteSelfAgain() {
  std::vector<std::string> arguments = OwnArguments();
  if (arguments.empty()) arguments.push_back("/proc/self/exe");
  std::vector<char*> argv;
  // These pointers reach into the strings of arguments, which must stay unchanged until execv.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  FinishClosingConnections(kFarewellLimit);
  std::cout.flush();
  std::fflush(nullptr);
  PrepareListeningSocketsForExec();
  PrepareLineGateForExec();
  execv("/proc/self/exe", argv.data());
  std::fprintf(stderr, "cannot restart %s: %s\n", arguments[0].c_str(), std::strerror(errno));
  std::_Exit(EXIT_FAILURE);
}

}  // namespace platform

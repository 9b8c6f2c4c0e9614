/*
 * Tests the restart across a real exec. The test forks a child that listens and calls
 * ExecuteSelfAgain; the same test binary then starts over in that child, where a static
 * initializer sees the probe variable and runs the checks in place of the tests. Two pipes order
 * the steps: the child reports that it listens, the parent dials, and only then does the child
 * restart. The outcome comes back as the child's exit status and as bytes on the dialled socket.
 */
#include "platform/line/process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/unique_fd.h"
#include "platform/line/listen_sockets.h"
#include "tests/doubles/free_port.h"

namespace platform {
namespace {

constexpr const char* kProbe = "KORVO_TEST_AFTER_RESTART";

using doubles::FreeLoopbackPort;

std::string LineName(int port) { return "raw:127.0.0.1:" + std::to_string(port); }

// The run after the restart: this test program started again with the
// probe set. Before any test runs, it must find the socket passed on and
// the caller waiting on it; its exit status tells the test.
[[noreturn]] void CheckTheRunAfterTheRestart(int port) {
  const char* pid = std::getenv("LISTEN_PID");
  const char* names = std::getenv("LISTEN_FDNAMES");
  // An exec keeps the process id, so LISTEN_PID must name this very process.
  bool ok = pid != nullptr && std::atol(pid) == getpid() && names != nullptr &&
            std::string(names).find(PassedSocketName(LineName(port))) != std::string::npos;
  const int fd = ListeningSocket(LineName(port), "127.0.0.1", port, 0);
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  // Descriptors 0 to 2 are the standard streams. Close-on-exec must be set again, or programs
  // started later would inherit the socket.
  ok = ok && fd >= 3 && ntohs(address.sin_port) == port && (fcntl(fd, F_GETFD) & FD_CLOEXEC);
  pollfd wait{fd, POLLIN, 0};
  if (ok && poll(&wait, 1, 5000) == 1) {
    UniqueFd caller(accept(fd, nullptr, nullptr));
    ok = caller.Valid() && send(caller.Get(), "answered", 8, MSG_NOSIGNAL) == 8;
  } else {
    ok = false;
  }
  _exit(ok ? 0 : 1);
}

const bool kRestartProbed = [] {
  if (const char* probe = std::getenv(kProbe)) CheckTheRunAfterTheRestart(std::atoi(probe));
  return false;
}();

TEST(ExecuteSelfAgain, HandsTheListeningSocketToTheNextRun) {
  const int port = FreeLoopbackPort();
  int listening[2];
  int dialled[2];
  ASSERT_EQ(pipe(listening), 0);
  ASSERT_EQ(pipe(dialled), 0);
  const pid_t child = fork();
  if (child == 0) {
    ListeningSocket(LineName(port), "127.0.0.1", port, 0);
    char go = 0;
    // Status 2 tells a broken pipe handshake from a failed check, which exits with 1.
    if (write(listening[1], "L", 1) != 1 || read(dialled[0], &go, 1) != 1) _exit(2);
    setenv(kProbe, std::to_string(port).c_str(), 1);
    ExecuteSelfAgain();
  }
  char ready = 0;
  ASSERT_EQ(read(listening[0], &ready, 1), 1);
  // Dials while the program restarts: the call waits in the backlog.
  UniqueFd caller(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(caller.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(write(dialled[1], "D", 1), 1);

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char heard[16] = {};
  // The child has exited by now, so its answer already waits in the socket.
  EXPECT_EQ(recv(caller.Get(), heard, sizeof heard, MSG_DONTWAIT), 8);
  EXPECT_STREQ(heard, "answered");
  for (int fd : {listening[0], listening[1], dialled[0], dialled[1]}) close(fd);
}

}  // namespace
}  // namespace platform

/*
 * Opens the board's listening sockets and keeps them open across a restart of the program, using
 * systemd's socket passing convention (LISTEN_FDS, LISTEN_PID, LISTEN_FDNAMES). ListeningSocket
 * first adopts what was passed in, then looks for a match by name, then by slot, and binds a new
 * socket only when neither is found. PrepareListeningSocketsForExec lays the whole list out again
 * for the next run.
 */
#include "platform/line/listen_sockets.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/files.h"

namespace platform {

namespace {

// Passed descriptors start right after standard input, output and error and are numbered without
// gaps.
constexpr int kFirstPassedFd = 3;
constexpr int kBacklog = 16;

struct Listener {
  std::string name;      // passed-socket name; an address name contains '|'
  int fd = -1;
  int unnamedSlot = -1;  // place among the sockets passed without an address name
};

// The list owns the descriptors; callers of ListeningSocket borrow them and must not close them.
std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}

bool IsAddressName(std::string_view name) { return name.find('|') != std::string_view::npos; }

// The query fails on a closed descriptor or one that is no socket, so those count as not
// listening.
bool IsListeningSocket(int fd) {
  int listening = 0;
  socklen_t size = sizeof listening;
  return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0;
}

// Empty entries are kept so that names stay in step with descriptors: "a::b" gives three names,
// the middle one empty. Null gives none.
std::vector<std::string> SplitNames(const char* text) {
  std::vector<std::string> names;
  if (text == nullptr) return names;
  std::string_view rest(text);
  while (true) {
    const auto colon = rest.find(':');
    names.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return names;
}

// Takes over the sockets the previous run or a service manager passed in,
// once they are found in the environment; the variables are removed so that
// programs the board starts do not take them for theirs.
void AdoptPassedSockets() {
  const char* count = std::getenv("LISTEN_FDS");
  const char* pid = std::getenv("LISTEN_PID");
  // Later calls end here, as the first one removed the variables.
  if (count == nullptr && pid == nullptr) return;
  // The variables may have been inherited from a parent they were meant for; unless the process id
  // matches, nothing is adopted.
  const bool forUs = count != nullptr && pid != nullptr &&
                     std::strtol(pid, nullptr, 10) == static_cast<long>(getpid());
  const long passed = forUs ? std::strtol(count, nullptr, 10) : 0;
  const std::vector<std::string> names = SplitNames(std::getenv("LISTEN_FDNAMES"));
  int unnamed = 0;
  for (long i = 0; i < passed && i < 64; ++i) {
    const int fd = kFirstPassedFd + static_cast<int>(i);
    if (!IsListeningSocket(fd)) continue;
    // Keeps programs the board starts from inheriting the socket; the flag is lifted again only
    // for the exec.
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Listener listener;
    listener.fd = fd;
    listener.name = static_cast<std::size_t>(i) < names.size() ? names[i] : std::string();
    // Slots count only sockets without an address name: unnamed, named, unnamed gives slots 0, -1
    // and 1.
    if (!IsAddressName(listener.name)) listener.unnamedSlot = unnamed++;
    Listeners().push_back(listener);
  }
  unsetenv("LISTEN_FDS");
  unsetenv("LISTEN_PID");
  unsetenv("LISTEN_FDNAMES");
}

// Tries each address the host resolves to and keeps the first that both binds and listens. If none
// does, the error thrown tells the last failure.
int Bind(const std::string& name, const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int lookup = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (lookup != 0) {
    throw FileError(57, "cannot listen on " + name + ": " + gai_strerror(lookup));
  }
  int error = 0;
  int fd = -1;
  for (addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                address->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int on = 1;
    // Allows binding again while old connections on the port are still winding down.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // "[::]" takes IPv4 callers too, whatever the system's default.
    const int off = 0;
    if (address->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    if (bind(fd, address->ai_addr, address->ai_addrlen) != 0 || listen(fd, kBacklog) != 0) {
      // Saved before close, which may change errno.
      error = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) throw FileError(57, "cannot listen on " + name + ": " + std::strerror(error));
  return fd;
}

}  // namespace

// A colon separates the names in LISTEN_FDNAMES, so "host:23" travels as "host|23"; the bar also
// marks it as an address name.
std::string PassedSocketName(const std::string& name) {
  std::string passed = name;
  for (char& c : passed) {
    if (c == ':') c = '|';
  }
  return passed;
}

// Asking again for the same name returns the same socket. A negative `unnamedSlot` means that no
// unnamed socket may be taken.
int ListeningSocket(const std::string& name, const std::string& host, int port, int unnamedSlot) {
  AdoptPassedSockets();
  const std::string passedName = PassedSocketName(name);
  for (const Listener& listener : Listeners()) {
    if (listener.name == passedName) return listener.fd;
  }
  for (Listener& listener : Listeners()) {
    // Named listeners hold slot -1, so without the second test a call with -1 would take another
    // line's socket.
    if (listener.unnamedSlot == unnamedSlot && unnamedSlot >= 0) {
      // From now on it is this line's socket, and is handed on by its name.
      listener.name = passedName;
      listener.unnamedSlot = -1;
      return listener.fd;
    }
  }
  Listeners().push_back({passedName, Bind(name, host, port), -1});
  return Listeners().back().fd;
}

// Call this just before the exec: it replaces whatever this process has open on the target
// descriptors.
void PrepareListeningSocketsForExec() {
  // Sockets passed in but not yet asked for are handed on too.
  AdoptPassedSockets();
  const std::vector<Listener>& listeners = Listeners();
  const int count = static_cast<int>(listeners.size());
  // Copies above the target range first, so that no target overwrites a
  // socket still to be moved.
  std::vector<int> copies;
  // With listeners on 4 and 3, moving 4 to 3 directly would destroy the second. Copies start at 5
  // here, clear of targets 3 and 4, and close by themselves at the exec.
  for (const Listener& listener : listeners) {
    copies.push_back(fcntl(listener.fd, F_DUPFD_CLOEXEC, kFirstPassedFd + count));
  }
  std::string names;
  int passed = 0;
  for (int i = 0; i < count; ++i) {
    if (copies[i] < 0) continue;
    // Counts successes rather than `i`, so a socket that could not be copied leaves no gap and
    // names still match descriptors.
    const int target = kFirstPassedFd + passed;
    if (dup2(copies[i], target) < 0) continue;
    // The target has to stay open through the exec.
    fcntl(target, F_SETFD, 0);
    if (passed > 0) names += ':';
    names += listeners[i].name;
    ++passed;
  }
  if (passed == 0) {
    unsetenv("LISTEN_FDS");
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDNAMES");
    return;
  }
  setenv("LISTEN_FDS", std::to_string(passed).c_str(), 1);
  // An exec keeps the process id, so the next run recognises the sockets as its own.
  setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
  setenv("LISTEN_FDNAMES", names.c_str(), 1);
}

}  // namespace platform

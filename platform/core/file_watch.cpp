/*
 * Turns inotify events for one directory into a single answer: did anything happen to the watched
 * names? The constructor sets up the descriptor and TakeChanges empties it, comparing names in
 * upper case. If the watch cannot be set up, fd_ stays invalid and each call reports a change.
 */
#include "platform/core/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

constexpr std::uint32_t kEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

}  // namespace

FileWatch::FileWatch(const std::string& directory, std::vector<std::string> names) {
  for (std::string& name : names) names_.push_back(Upper(std::move(name)));
  // Non-blocking, because TakeChanges reads until nothing is left and would otherwise hang there.
  UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd.Valid()) return;
  if (::inotify_add_watch(fd.Get(), directory.empty() ? "." : directory.c_str(), kEvents | IN_ONLYDIR) < 0) return;
  // Stored only once the watch stands, so a half-made one is never reported as watching.
  fd_ = std::move(fd);
}

bool FileWatch::TakeChanges() {
  if (!fd_.Valid()) return true;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: every event read
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      // event.len counts the name with its zero padding, which strnlen cuts off below.
      at += static_cast<ssize_t>(sizeof event + event.len);
      if ((event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0 || event.len == 0) {
        changed = true;
        continue;
      }
      const std::string upper = Upper(std::string(name, ::strnlen(name, event.len)));
      if (std::find(names_.begin(), names_.end(), upper) != names_.end()) changed = true;
    }
  }
  return changed;
}

}  // namespace platform

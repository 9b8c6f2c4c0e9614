// A watch on some files of one directory (inotify): its descriptor turns
// readable when one of them is created, removed or renamed, so that a
// waiting board looks at them only when they change. Names are DOS names,
// matched without regard to case as the board's file names are.
#pragma once

#include <string>
#include <vector>

#include "platform/core/unique_fd.h"

namespace platform {

class FileWatch {
 public:
  FileWatch(const std::string& directory, std::vector<std::string> names);

  // What the board's wait watches; -1 when the system gives no watch (the
  // board then looks at the files as often as it polls).
  int Descriptor() const { return fd_.Get(); }
  bool Watching() const { return fd_.Valid(); }
  // Reads the events that have arrived: true when one concerned a watched
  // name (or the directory itself, or events were lost).
  bool TakeChanges();

 private:
  UniqueFd fd_;
  std::vector<std::string> names_;
};

}  // namespace platform

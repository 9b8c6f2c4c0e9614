// Where a receiver that takes the sender's file names works: a private
// folder inside the transfer directory (".dsz-PID", a name no sender can
// reach: the receivers refuse names with a leading dot). The transfer
// directory's own files are linked into it first, so that resuming and
// the receiver's rules about existing files see the same directory.
// Afterwards every plain file directly in it that is new or changed is
// moved into the transfer directory without its execute bits; whatever
// the sender placed in a subdirectory is refused (removed), so uploads
// land as plain files directly in the transfer directory.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace dsz {

class ReceivingFolder {
 public:
  // In `directory` (the current directory as "."); the leftovers of killed
  // receivers are to be taken in before (one may have this process's
  // number). Throws std::system_error when the folder cannot be made.
  explicit ReceivingFolder(const std::string& directory);
  ReceivingFolder(const ReceivingFolder&) = delete;
  ReceivingFolder& operator=(const ReceivingFolder&) = delete;
  // Takes in what is there if TakeIn was not called.
  ~ReceivingFolder();

  const std::string& Path() const { return path_; }
  // Moves the received files in and removes the folder; returns the
  // names refused (relative to the folder).
  std::vector<std::string> TakeIn();

 private:
  std::string directory_;
  std::string path_;
  // The change time of each file linked in: one that still has it was not received.
  std::map<std::string, timespec> linked_;
  bool done_ = false;
};

// The folders of receivers that were killed before they took their files in
// (their process is gone): taken in now. Returns the names refused.
std::vector<std::string> TakeInLeftovers(const std::string& directory);

// Clears the execute bits of a plain file (links are not followed).
void ClearExecuteBits(const std::string& path);

}  // namespace dsz

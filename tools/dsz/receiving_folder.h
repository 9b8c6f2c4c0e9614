// Where a receiver works: a private folder inside the transfer directory
// (".dsz-PID", a name no sender can reach: the receivers refuse names with
// a leading dot). It starts empty, so that no option of the receiver's or
// the sender's (resume, overwrite, append) can reach a file already in the
// transfer directory; with `markTaken` it holds an empty directory for each
// name there, which a ZMODEM receiver sees as taken and skips before any of
// its data is sent. Afterwards every plain file directly in it is moved
// into the transfer directory without its execute bits, unless its name is
// taken there (ignoring case, as DOS names go), holds a byte that is no
// printable character, or it is empty; the rest is removed: an upload never
// changes a file that was there, and lands only as a plain file directly in
// the transfer directory.
#pragma once

#include <string>
#include <vector>

namespace dsz {

// A received file that was not taken in, and why.
struct Refusal {
  enum class Reason {
    kPath,       // in a subdirectory, hidden, or no plain file
    kTaken,      // a file of that name is there already
    kUnprintable,
    kEmpty,      // nothing was received for it
  };
  std::string name;  // relative to the folder
  Reason reason;
  bool operator==(const Refusal&) const = default;
};

// The report's words for a refusal: the name with every byte that is no
// printable ASCII written as \xNN, and the reason.
std::string Describe(const Refusal& refusal);

class ReceivingFolder {
 public:
  // In `directory` (the current directory as "."); the leftovers of killed
  // receivers are to be taken in before (one may have this process's
  // number). Throws std::system_error when the folder cannot be made.
  ReceivingFolder(const std::string& directory, bool markTaken);
  ReceivingFolder(const ReceivingFolder&) = delete;
  ReceivingFolder& operator=(const ReceivingFolder&) = delete;
  // Takes in what is there if TakeIn was not called.
  ~ReceivingFolder();

  const std::string& Path() const { return path_; }
  // Moves the received files in and removes the folder; returns what was refused.
  std::vector<Refusal> TakeIn();

 private:
  std::string directory_;
  std::string path_;
  bool done_ = false;
};

// The folders of receivers that were killed before they took their files in
// (their process is gone): taken in now. Returns what was refused.
std::vector<Refusal> TakeInLeftovers(const std::string& directory);

// Whether `directory` holds a file or directory whose name equals `name` ignoring case.
bool NameTaken(const std::string& directory, const std::string& name);

// Clears the execute bits of a plain file (links are not followed).
void ClearExecuteBits(const std::string& path);

}  // namespace dsz

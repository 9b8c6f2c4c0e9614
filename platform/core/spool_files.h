// The folders another program shares with the board (a mailer's inbound
// and outbound): listed, created, and a lock file taken as that program
// takes it. Paths are this machine's, as the sysop wrote them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SpoolFile {
  std::string name;
  std::int64_t modified = 0;  // ns since 1970
  std::int64_t size = 0;
};

// The regular files of the folder, oldest first (then by name); empty when
// the folder is missing or cannot be read.
std::vector<SpoolFile> ListSpoolFiles(const std::string& folder);
// Creates the folder (and its parents) when missing; false when it cannot.
bool MakeFolder(const std::string& folder);
// Creates `path` only if no file has that name (O_EXCL), as mailers take
// their busy flags; false when it exists or cannot be made.
bool CreateLockFile(const std::string& path);
// The local calendar time at `when` (seconds since 1970).
std::tm LocalTimeOf(std::int64_t when);
// Offset of local time from UTC, in minutes, at `when`.
int UtcOffsetMinutes(std::int64_t when);

}  // namespace platform

// One board at a time on a site: an exclusive flock on a lock file in the
// data directory. It is held for the whole program, across the board's own
// restarts (which hand the descriptor on), and goes with the process however
// it ends, so a kill or a power cut leaves nothing to clear by hand.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct SiteHolder {
  long pid = 0;  // 0: the lock file does not say
};

// kCreate makes the lock file when it is missing; kIfPresent leaves a site
// without one as it is (no board has run there, so none runs there now).
enum class LockFile { kCreate, kIfPresent };

// Takes the lock file `name` in `directory` for this process. nullopt: this
// process holds it now, or no lock file can be had there at all (a missing
// or unreadable directory, where nothing of the site can be written
// either). Otherwise the live process that holds it.
std::optional<SiteHolder> HoldSite(const std::string& directory, const std::string& name,
                                   LockFile missing = LockFile::kCreate);
// The lock was handed on by the run before this one (HoldSite took it).
bool SiteHeldSinceEarlierRun();
// Lets the held lock survive the program's own exec.
void PrepareSiteLockForExec();

}  // namespace platform

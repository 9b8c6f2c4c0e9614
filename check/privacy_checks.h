// Files that hold callers' data or the board's secrets must be the
// owner's alone; the SSH host keys must also be keys the line can load.
#pragma once

#include "check/findings.h"
#include "check/site.h"

namespace check {

// The user file, the name index, the message files and the logs: any of
// them open to the group or to others, with the chmod that fixes it.
void CheckPrivateFiles(Findings& findings);
// The SSH host keys that exist: owner-only, readable, and a private key of
// the right kind. On an ssh: line a missing one is made by the first start,
// which needs a data directory it may write.
void CheckSshHostKeys(const Site& site, Findings& findings);

}  // namespace check

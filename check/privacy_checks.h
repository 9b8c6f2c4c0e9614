// Files that hold callers' data or the board's secrets must be the
// owner's alone; the SSH host keys must also be keys the line can load.
#pragma once

#include "check/findings.h"

namespace check {

// The user file, the name index, the message files and the logs: any of
// them open to the group or to others, with the chmod that fixes it.
void CheckPrivateFiles(Findings& findings);
// The SSH host keys that exist (the first start on an ssh: line makes
// them): owner-only, readable, and a private key of the right kind.
void CheckSshHostKeys(Findings& findings);

}  // namespace check

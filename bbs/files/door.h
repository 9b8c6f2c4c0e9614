// The door: the archive viewer DOOR1, which talks to the caller itself.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// Writes the drop files, runs DOOR1 and waits for it, takes the line back
// with the call's settings, then the file-menu prompt (no menu screen).
Step RunDoor();

}  // namespace bbs

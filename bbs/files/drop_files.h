// The drop files a door reads (DOOR.SYS, DORINFO1.DEF, door32.sys), written
// from the call's own state into the directory the door runs in.
#pragma once

#include "formats/drop_files.h"

namespace bbs {

// The values of the call now.
formats::DoorCall CallForDoor();
// Writes the three files into the data directory (owner-only: they hold
// the caller's name and phone). A file that cannot be written is reported
// on the error output; the door runs all the same.
void WriteDropFiles();

}  // namespace bbs

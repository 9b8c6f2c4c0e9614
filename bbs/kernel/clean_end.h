// The clean end of a run, and how the next start knows of it. A run that
// ends between write sequences stamps the base files in KORVOEND.DAT; the
// start takes the stamp away before anything writes, so any run that does
// not end cleanly (a kill, a power cut, a failure) leaves none, and the
// start after it checks the whole base.
#pragma once

#include <cstdint>

namespace bbs {

// At the start, once the files are open: true when the last run ended
// cleanly and every base file is as it left it. The stamp is gone (on the
// disk) when this returns, whatever it said.
bool TakeCleanEnd();
// Records written to the user file and the message files so far this run.
std::uint64_t BaseWrites();
// This run may have left a write sequence unfinished (a failure, or a jump
// out of a step that had written records): its end stamps nothing.
void MarkRunUnclean();
// At the end of the run, once the port is closed and before the record
// files close: unless the run was marked unclean, flushes the record files
// to the disk and stamps them. Never fails: without a stamp the next start
// checks everything.
void StampCleanEnd();

}  // namespace bbs

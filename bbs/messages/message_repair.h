// What a crash between the writes of a save or a purge can leave in the
// message base, put right at the start of the next run.
#pragma once

namespace bbs {

// A header that repeats an earlier header's text block (a purge cut off
// between copying a header down and clearing its old slot), or whose block
// is free, is cleared; the used headers after an unused slot move down as
// the purge's compaction moves them; NEXTMSG is raised above every serial
// (a save cut off before the configuration was rewritten). Serials that
// several messages share, or a counter that would pass 32,767, are put
// right by renumbering the serials.
void RepairMessageBase();
// Frees the text blocks no used header names (a save cut off between its
// text and its header). Returns whether any was freed.
bool ReclaimOrphanBlocks();

}  // namespace bbs

// What a crash between the writes of a registration or a user deletion
// leaves between the user file and the name index, put right at the start
// of the next run.
#pragma once

namespace bbs {

// An index entry naming a free record (a deletion cut off before the
// index was rewritten) is dropped; a used record that no entry names (a
// registration cut off before its entry was appended) gets its entry at
// the end, as the registration would have appended it.
void RepairNameIndex();

}  // namespace bbs

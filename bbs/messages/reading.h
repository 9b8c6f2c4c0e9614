// The message reader: the start-number prompt of the main menu's R, the
// filter that decides which messages a caller sees, the display of one
// message with the received mark, the reader's commands, and the reading
// of the caller's own mail after the mail statistics.
#pragma once

#include "bbs/kernel/steps.h"

namespace bbs {

// Conference selection, then "Begin Reading Mssg # (or <CR>/Exit) => ".
Step AskReadStart();
// "(S)top, (P)ause, or (N)ext", then ReadMessage from MNUM.
Step StartReading();
// Walks from MNUM to the next message the caller may see and shows it.
Step ReadMessage();
// Reads only the mail addressed to the caller, from MNUM.
Step ReadMyMail();

}  // namespace bbs

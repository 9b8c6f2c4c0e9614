// The delete of one message by its sender, its addressee or a sysop: main
// menu D, and K in the reader. A delete only marks the message (conference
// -1); the sysop's purge frees it later.
#pragma once

#include <string>

#include "bbs/kernel/steps.h"

namespace bbs {

// "Message Number to delete => ", then DeleteMessage.
Step AskDeleteMessage();
// The ownership check, the message's header and "Delete (Y/N) => " for MNUM.
Step DeleteMessage();

}  // namespace bbs

// The board's own files of the network beside its message base: the seen
// MSGIDs of the toss, the side file started for a board that joins.
#pragma once

#include "formats/ftn_packet.h"
#include "formats/seen_msgids.h"

namespace bbs {

// KORVOMID.DAT, or an empty ring when there is none (a damaged file is
// said on the standard error and starts afresh).
formats::SeenMsgIds LoadSeenMsgIds();

// A board that joins a network sends what is written from now on, not its
// whole base, and gives MSGID serials that no earlier set-up of it gave
// (they start from the time of day).
void StartNetLinksIfNew();

// The local date and time now, as a packet writes it.
formats::FtnDateTime NowForNetwork();

}  // namespace bbs

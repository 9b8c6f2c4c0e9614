// The toss: the packets (*.pkt) and day-named bundles the mailer left in
// inbound, read into the message base. Echomail goes to the conference of
// its area, netmail for this board to the private mail of the user named.
// A file is imported whole or not at all: a damaged one, one whose
// password or sender is not the uplink's, or one naming an area the board
// does not carry goes whole to bad/ beside inbound with one line on the
// standard error; a file the base has no room for stays in inbound for a
// toss after a purge. A file is removed only once it was read.
#pragma once

#include <cstddef>

#include "formats/ftn_settings.h"

namespace bbs {

struct TossOutcome {
  int files = 0;          // files taken from inbound (imported or to bad/)
  int stored = 0;         // messages stored (parts counted one by one)
  int dupes = 0;          // messages seen before, dropped
  bool trouble = false;   // something went to bad/ or stayed in inbound
  bool stayed = false;    // a file stays for want of room
  bool moreWaiting = false;  // files left for the next toss
};

// Tosses at most `mostFiles` files of inbound (0: all), oldest first.
TossOutcome TossInbound(const formats::FtnSettings& settings, std::size_t mostFiles = 0);

// Whether inbound holds a packet or a bundle.
bool InboundHasMail(const formats::FtnSettings& settings);

}  // namespace bbs

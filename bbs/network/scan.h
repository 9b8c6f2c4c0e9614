// The scan: what callers and the sysop wrote since the last scan, in the
// conferences that carry an echo area and as replies to netmail, written
// once into a type 2+ packet for the uplink in its binkley-style outbound
// (the packet beside the node's .flo list, which names it with "^" so that
// the mailer deletes it once sent; the .flo is written under the node's
// .bsy lock, as the mailer takes it). Messages that came from the network
// are never sent back.
#pragma once

#include "formats/ftn_settings.h"

namespace bbs {

struct ScanOutcome {
  int echomail = 0;
  int netmail = 0;
  bool busy = false;  // the mailer held the node's lock: nothing written, tried again later
};

ScanOutcome ScanOutgoing(const formats::FtnSettings& settings);

}  // namespace bbs

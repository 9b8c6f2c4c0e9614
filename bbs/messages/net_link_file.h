// KORVONET.DAT of this site (formats/net_links.h), held in memory for the
// run: the toss, the scan, a reply to a network message and the serial
// renumbering all work on the one copy, and each puts it on the disk when
// its work is done.
#pragma once

#include <optional>

#include "formats/net_links.h"
#include "formats/serial_renumbering.h"

namespace bbs {

// The site's links, read at the first use of the run. A site without the
// file has none; a damaged file is said once on the standard error and
// starts afresh (nothing of it is trusted).
formats::NetLinks& SiteNetLinks();
// Whether the site has the file or the run made links.
bool SiteHasNetLinks();
// Rewrites the file whole from the copy in memory.
void SaveSiteNetLinks();

// The network message a slot's header holds (read from a received
// message: echomail or netmail tossed in), or nothing.
const formats::NetLink* NetworkLinkOf(int serial);

// The links and the scan mark move with a renumbering of the serials, once
// per plan: a start that carries a plan out again finds it followed.
void FollowSerialRenumbering(const formats::SerialRenumbering& plan);

}  // namespace bbs

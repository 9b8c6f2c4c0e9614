/*
 * Loads and starts the small files that network mail needs beside the message base, and gives the
 * local time in packet form. The toss and the scan build on the counters set here.
 */
#include "bbs/network/network_files.h"

#include <cstdio>
#include <optional>
#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/net_link_file.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/spool_files.h"

namespace bbs {

formats::SeenMsgIds LoadSeenMsgIds() {
  const std::string name(formats::kSeenMsgIdsFile);
  const std::optional<std::string> bytes = platform::ReadWholeFile(DataPath(name));
  if (!bytes) return formats::SeenMsgIds();
  if (std::optional<formats::SeenMsgIds> seen = formats::SeenMsgIds::Decode(*bytes)) return std::move(*seen);
  std::fprintf(stderr, "bbs: %s is damaged: the MSGIDs seen start afresh\n", name.c_str());
  return formats::SeenMsgIds();
}

void StartNetLinksIfNew() {
  // Counters already kept must stand: a reset would repeat or skip messages.
  if (SiteHasNetLinks()) return;
  formats::NetLinks& links = SiteNetLinks();
  links.nextMsgId = static_cast<std::uint32_t>(platform::TheClock().WallTime());
  // The scan passes over serials below this mark, so the next message written is the first that
  // can go out.
  links.scanFrom = static_cast<std::uint32_t>(SITE.NEXTMSG);
  SaveSiteNetLinks();
}

formats::FtnDateTime NowForNetwork() {
  const std::tm local = platform::LocalTimeOf(platform::TheClock().WallTime());
  // std::tm counts years from 1900 and months from 0: 127 and 0 become 2027 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace bbs

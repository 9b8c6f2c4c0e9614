/*
 * Keeps the links of the site's network messages in memory, read from their file on first use and
 * written back whole on each save. Changes made through the reference SiteNetLinks returns reach
 * the disk only with SaveSiteNetLinks. When serials are renumbered, FollowSerialRenumbering moves
 * the links and the scan position along and saves them.
 */
#include "bbs/messages/net_link_file.h"

#include <cstdio>
#include <map>
#include <string>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/session_part.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

struct NetLinkValues {
  std::optional<formats::NetLinks> links;
  bool fromFile = false;
};

SessionState<NetLinkValues>& Loaded() {
  static SessionState<NetLinkValues> values;
  return values;
}

std::string LinksPath() { return DataPath(std::string(formats::kNetLinksFile)); }

// FNV-1a of the plan's text: which renumbering the links last followed.
std::uint32_t PlanDigest(const formats::SerialRenumbering& plan) {
  std::uint32_t hash = 2166136261u;
  for (const char c : formats::SerializeSerialRenumbering(plan)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  // A hash of 0 becomes 1, so no plan ever has the digest 0.
  return hash == 0 ? 1 : hash;
}

}  // namespace

formats::NetLinks& SiteNetLinks() {
  NetLinkValues& values = Loaded();
  if (!values.links) {
    const std::optional<std::string> bytes = platform::ReadWholeFile(LinksPath());
    // Set for a damaged file too, so SiteHasNetLinks still answers true after the links start
    // afresh.
    values.fromFile = bytes.has_value();
    if (bytes) values.links = formats::DecodeNetLinks(*bytes);
    if (bytes && !values.links) {
      std::fprintf(stderr, "bbs: %s is damaged: the links of the network messages start afresh\n",
                   std::string(formats::kNetLinksFile).c_str());
    }
    if (!values.links) values.links.emplace();
  }
  return *values.links;
}

bool SiteHasNetLinks() {
  SiteNetLinks();
  return Loaded().fromFile || !Loaded().links->links.empty();
}

void SaveSiteNetLinks() {
  platform::RewriteWholeFile(LinksPath(), formats::EncodeNetLinks(SiteNetLinks()), /*ownerOnly=*/true);
  Loaded().fromFile = true;
}

const formats::NetLink* NetworkLinkOf(int serial) {
  // Serial 0 marks an unused slot, and a negative one would turn into a large unsigned key.
  if (serial <= 0) return nullptr;
  const formats::NetLink* link = SiteNetLinks().Find(static_cast<std::uint32_t>(serial));
  if (link == nullptr || link->kind == formats::NetLinkKind::kSent) return nullptr;
  return link;
}

void FollowSerialRenumbering(const formats::SerialRenumbering& plan) {
  if (!SiteHasNetLinks()) return;
  formats::NetLinks& links = SiteNetLinks();
  const std::uint32_t digest = PlanDigest(plan);
  // Following one plan twice would move serials already moved: with 5 to 3 and 3 to 2, a link at 5
  // would end at 2.
  if (links.followedRenumbering == digest) return;
  std::map<std::uint32_t, std::uint32_t> moved;
  for (const formats::SerialMove& move : plan.Moves()) {
    moved[static_cast<std::uint32_t>(move.from)] = static_cast<std::uint32_t>(move.to);
  }
  links.Follow([&moved](std::uint32_t serial) -> std::optional<std::uint32_t> {
    const auto found = moved.find(serial);
    if (found == moved.end()) return std::nullopt;
    return found->second;
  });
  // The scan goes on with the first message it had not looked at.
  const auto first = moved.lower_bound(links.scanFrom);
  // The lowest new serial among those not yet scanned, or the plan's next serial if there are
  // none. With scanFrom 40 and moves 38 to 1, 41 to 2 and 45 to 3, it becomes 2.
  std::uint32_t scanFrom = static_cast<std::uint32_t>(plan.Next());
  for (auto it = first; it != moved.end(); ++it) scanFrom = std::min(scanFrom, it->second);
  links.scanFrom = scanFrom;
  links.followedRenumbering = digest;
  SaveSiteNetLinks();
}

}  // namespace bbs

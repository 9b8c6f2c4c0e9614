#include "platform/line/gate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

namespace platform {

namespace {

using Millis = std::chrono::milliseconds;

long long ToMillis(Gate::Clock::time_point time) {
  return std::chrono::duration_cast<Millis>(time.time_since_epoch()).count();
}

Gate::Clock::time_point FromMillis(long long millis) {
  return Gate::Clock::time_point(std::chrono::duration_cast<Gate::Clock::duration>(Millis(millis)));
}

bool AnyContains(const std::vector<NetPrefix>& list, const NetAddress& address) {
  return std::any_of(list.begin(), list.end(), [&](const NetPrefix& p) { return p.Contains(address); });
}

std::vector<NetPrefix> Compile(const std::vector<std::string>& entries, const char* list,
                               std::vector<std::string>* problems) {
  std::vector<NetPrefix> prefixes;
  for (const std::string& entry : entries) {
    if (const auto prefix = ParseNetPrefix(entry)) {
      prefixes.push_back(*prefix);
    } else if (problems) {
      problems->push_back(std::string(list) + " \"" + entry + "\" is not an address or address/bits");
    }
  }
  return prefixes;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

bool ReadMillis(std::string_view text, long long& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

constexpr std::uint8_t kIpv4 = 4;
constexpr std::uint8_t kIpv6Net64 = 6;
constexpr std::uint8_t kIpv6Net48 = 48;

std::string Shown(std::uint8_t kind) {
  return kind == kIpv6Net48 ? "from its /48" : kind == kIpv6Net64 ? "from its /64" : "";
}

}  // namespace

formats::GateSettings ParseCheckedGateSettings(std::string_view text, std::vector<formats::SettingsProblem>* problems) {
  return formats::ParseGateSettings(text, problems,
                                    [](std::string_view entry) { return ParseNetPrefix(entry).has_value(); });
}

Gate::Gate(const formats::GateSettings& settings, std::vector<std::string>* problems, Bounds bounds)
    : settings_(settings),
      allow_(Compile(settings.allow, "allow", problems)),
      deny_(Compile(settings.deny, "deny", problems)),
      bounds_(bounds) {
  bounds_.counted = std::max<std::size_t>(bounds_.counted, 2);
}

std::vector<Gate::Key> Gate::KeysOf(const NetAddress& address) {
  Key key{};
  if (address.v4) {
    key[0] = kIpv4;
    std::copy(address.bytes.begin(), address.bytes.begin() + 4, key.begin() + 1);
    return {key};
  }
  key[0] = kIpv6Net64;
  std::copy(address.bytes.begin(), address.bytes.begin() + 8, key.begin() + 1);
  Key wider{};
  wider[0] = kIpv6Net48;
  std::copy(address.bytes.begin(), address.bytes.begin() + 6, wider.begin() + 1);
  return {key, wider};
}

int Gate::LimitOf(const Key& key) const { return key[0] == kIpv6Net48 ? settings_.limit48 : settings_.limit; }

const Gate::Key* Gate::BannedKey(const std::vector<Key>& keys, Clock::time_point now) const {
  for (const Key& key : keys) {
    const auto ban = bans_.find(key);
    if (ban != bans_.end() && ban->second > now) return &ban->first;
  }
  return nullptr;
}

Gate::Judgement Gate::Look(const NetAddress& address, Clock::time_point now) const {
  if (AnyContains(allow_, address)) return {};
  if (AnyContains(deny_, address)) return {Verdict::kDenied, "on the deny list"};
  if (const Key* banned = BannedKey(KeysOf(address), now)) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(bans_.at(*banned) - now).count();
    std::string why = "banned";
    if (const std::string from = Shown((*banned)[0]); !from.empty()) why += " " + from;
    return {Verdict::kBanned, why + ", " + std::to_string(left) + " s to go"};
  }
  return {};
}

Gate::Count& Gate::CountOf(const Key& key, Clock::time_point now) {
  auto found = counts_.find(key);
  if (found == counts_.end()) {
    if (counts_.size() >= bounds_.counted && !heard_.empty()) {
      counts_.erase(heard_.front());
      heard_.pop_front();
    }
    heard_.push_back(key);
    found = counts_.emplace(key, Count{{}, std::prev(heard_.end())}).first;
  } else {
    heard_.splice(heard_.end(), heard_, found->second.heard);
  }
  Count& count = found->second;
  const auto windowStart = now - std::chrono::seconds(settings_.windowSeconds);
  auto& times = count.connections;
  times.erase(times.begin(),
              std::find_if(times.begin(), times.end(), [&](Clock::time_point t) { return t > windowStart; }));
  return count;
}

Gate::Judgement Gate::Judge(const NetAddress& address, Clock::time_point now) {
  Judgement looked = Look(address, now);
  if (!looked.Admitted() || AnyContains(allow_, address)) return looked;

  const std::vector<Key> keys = KeysOf(address);
  // Each count taken is the newest heard, so taking the next forgets none
  // of those taken before it (there is room for two at least).
  std::vector<Count*> counts;
  for (const Key& key : keys) {
    Count& count = CountOf(key, now);
    counts.push_back(&count);
    const int limit = LimitOf(key);
    if (count.connections.size() < static_cast<std::size_t>(limit)) continue;
    std::string over = std::to_string(limit + 1) + " connections";
    if (const std::string from = Shown(key[0]); !from.empty()) over += " " + from;
    over += " within " + std::to_string(settings_.windowSeconds) + " s";
    if (!RoomForABan(now)) return {Verdict::kOverLimit, over + ", and no room for another ban"};
    count.connections.clear();
    bans_[key] = now + std::chrono::seconds(settings_.banSeconds);
    return {Verdict::kBannedNow, over + ", banned for " + std::to_string(settings_.banSeconds) + " s"};
  }
  for (Count* count : counts) count->connections.push_back(now);
  return {};
}

bool Gate::RoomForABan(Clock::time_point now) {
  if (bans_.size() < bounds_.bans) return true;
  std::erase_if(bans_, [&](const auto& ban) { return ban.second <= now; });
  return bans_.size() < bounds_.bans;
}

// One entry a line: the key in hex, the end of its ban (0: none), then the
// times of its connections: "04c0000201000000000000000000000000,123456,120000,121000"
std::string Gate::Save(Clock::time_point now) const {
  std::string saved;
  const auto entry = [&](const Key& key, long long bannedUntil, const std::vector<Clock::time_point>& times) {
    for (const std::uint8_t byte : key) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      saved += hex;
    }
    saved += ',' + std::to_string(bannedUntil);
    for (const Clock::time_point time : times) saved += ',' + std::to_string(ToMillis(time));
    saved += '\n';
  };
  for (const auto& [key, until] : bans_) {
    if (until > now) entry(key, ToMillis(until), {});
  }
  const auto windowStart = now - std::chrono::seconds(settings_.windowSeconds);
  // Heard from longest ago first, which is the order they are restored in.
  for (const Key& key : heard_) {
    const Count& count = counts_.at(key);
    if (!count.connections.empty() && count.connections.back() > windowStart) entry(key, 0, count.connections);
  }
  return saved;
}

void Gate::Restore(std::string_view saved) {
  for (const std::string_view entry : Split(saved, '\n')) {
    const std::vector<std::string_view> fields = Split(entry, ',');
    if (fields.size() < 2 || fields[0].size() != 2 * sizeof(Key)) continue;
    Key key{};
    bool good = true;
    for (std::size_t i = 0; i < key.size() && good; ++i) {
      unsigned value = 0;
      const std::string_view hex = fields[0].substr(2 * i, 2);
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + 2, value, 16);
      good = error == std::errc() && end == hex.data() + 2;
      key[i] = static_cast<std::uint8_t>(value);
    }
    if (!good || (key[0] != kIpv4 && key[0] != kIpv6Net64 && key[0] != kIpv6Net48)) continue;
    long long bannedUntil = 0;
    if (!ReadMillis(fields[1], bannedUntil)) continue;
    Count count;
    long long millis = 0;
    for (std::size_t i = 2; i < fields.size() && good; ++i) {
      good = ReadMillis(fields[i], millis);
      if (good) count.connections.push_back(FromMillis(millis));
    }
    if (!good) continue;
    if (bannedUntil != 0) {
      if (bans_.size() < bounds_.bans) bans_[key] = FromMillis(bannedUntil);
    } else if (!count.connections.empty() && !counts_.contains(key) && counts_.size() < bounds_.counted &&
               count.connections.size() <= static_cast<std::size_t>(LimitOf(key))) {
      heard_.push_back(key);
      counts_.emplace(key, Count{std::move(count.connections), std::prev(heard_.end())});
    }
  }
}

}  // namespace platform

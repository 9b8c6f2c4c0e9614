/*
 * Decides by address whether a connection is let in, and turns the counts and bans into text and
 * back. Judge asks the allow list, then the deny list, and only then touches the table of followed
 * addresses, where a sliding window of admitted connections leads to a ban. Save writes the
 * entries that still matter and Restore reads them into a table that Judge then goes on using.
 * Time is passed in by the caller, so nothing here reads a clock.
 */
#include "platform/line/gate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace platform {

namespace {

using Millis = std::chrono::milliseconds;

// Whole milliseconds since the clock's epoch; anything finer is cut off, so a restored time can
// lie up to a millisecond earlier than the saved one.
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

// Empty parts between separators are kept, but a separator at the end adds none: "a;;b" gives
// three parts, "a;" gives one and "" gives none. The parts point into `text`, which must outlive
// them.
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
  // The whole text has to be a number: "12x" stops before the end and is refused.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

Gate::Gate(const formats::GateSettings& settings, std::vector<std::string>* problems)
    : settings_(settings),
      allow_(Compile(settings.allow, "allow", problems)),
      deny_(Compile(settings.deny, "deny", problems)) {}

Gate::Key Gate::KeyOf(const NetAddress& address) {
  Key key{};
  // The family byte keeps an IPv4 address apart from an IPv6 address with the same bytes.
  key[0] = address.v4 ? 4 : 6;
  std::copy(address.bytes.begin(), address.bytes.end(), key.begin() + 1);
  return key;
}

// Whether forgetting the entry would change a later judgement: a ban still runs, or the newest
// connection is inside the window. The newest is enough to look at because the times are in order.
bool Gate::Live(const Followed& followed, Clock::time_point now) const {
  const auto window = std::chrono::seconds(settings_.windowSeconds);
  return followed.bannedUntil > now || (!followed.connections.empty() && followed.connections.back() > now - window);
}

Gate::Judgement Gate::Judge(const NetAddress& address, Clock::time_point now) {
  // Allow comes before deny, so an address on both lists is let in.
  if (AnyContains(allow_, address)) return {};
  if (AnyContains(deny_, address)) return {Verdict::kDenied, "on the deny list"};

  const Key key = KeyOf(address.CountedAs());
  // Room is made before the new entry exists: its lastSeen would still be the clock's epoch, and
  // the search could pick that very entry. An address already followed pushes nobody out.
  if (followed_.find(key) == followed_.end() && followed_.size() >= kMaxFollowed) ForgetQuietest();
  Followed& followed = followed_[key];
  followed.lastSeen = now;
  if (followed.bannedUntil > now) {
    const auto left = std::chrono::ceil<std::chrono::seconds>(followed.bannedUntil - now).count();
    return {Verdict::kBanned, "banned, " + std::to_string(left) + " s to go"};
  }
  const auto windowStart = now - std::chrono::seconds(settings_.windowSeconds);
  auto& times = followed.connections;
  // Times are oldest first, so all before the first one inside the window go. One exactly as old
  // as the window is dropped too: with 60 s, a connection at 0 no longer counts at 60.
  times.erase(times.begin(), std::find_if(times.begin(), times.end(),
                                          [&](Clock::time_point t) { return t > windowStart; }));
  // `times` holds earlier admitted connections only, so `limit` of them are let in and the next is
  // refused. With limit 3 and connections at 0, 10, 20 and 30 s, the one at 30 finds three and
  // starts the ban. Clearing them lets the address start from zero after the ban.
  if (times.size() >= static_cast<std::size_t>(settings_.limit)) {
    times.clear();
    followed.bannedUntil = now + std::chrono::seconds(settings_.banSeconds);
    return {Verdict::kBannedNow, std::to_string(settings_.limit + 1) + " connections within " +
                                     std::to_string(settings_.windowSeconds) + " s, banned for " +
                                     std::to_string(settings_.banSeconds) + " s"};
  }
  times.push_back(now);
  return {};
}

// A linear search for the smallest lastSeen, run only when a new address meets a full table.
// Refused calls of a banned address refresh lastSeen as well, so one that keeps calling stays.
void Gate::ForgetQuietest() {
  auto quietest = followed_.begin();
  for (auto it = followed_.begin(); it != followed_.end(); ++it) {
    if (it->second.lastSeen < quietest->second.lastSeen) quietest = it;
  }
  if (quietest != followed_.end()) followed_.erase(quietest);
}

// key in hex, the end of the ban, the connections: "04c0000201...,123456,120000,121000"
std::string Gate::Save(Clock::time_point now) const {
  std::string saved;
  std::size_t count = 0;
  // Two passes over the table, bans first, so that the size limits cut off plain counts before
  // bans.
  for (const bool bans : {true, false}) {
    for (const auto& [key, followed] : followed_) {
      if (count >= kMaxSaved) return saved;
      if ((followed.bannedUntil > now) != bans || !Live(followed, now)) continue;
      std::string entry;
      for (const std::uint8_t byte : key) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        entry += hex;
      }
      entry += ',' + std::to_string(ToMillis(followed.bannedUntil));
      for (const Clock::time_point time : followed.connections) entry += ',' + std::to_string(ToMillis(time));
      // The 1 is for the separator. An entry that does not fit ends the text before it, so no
      // entry is ever cut in half.
      if (saved.size() + 1 + entry.size() > kMaxSavedBytes) return saved;
      if (!saved.empty()) saved += ';';
      saved += entry;
      ++count;
    }
  }
  return saved;
}

void Gate::Restore(std::string_view saved) {
  for (const std::string_view entry : Split(saved, ';')) {
    const std::vector<std::string_view> fields = Split(entry, ',');
    // The shortest valid entry is a key and a ban time, without connections. A key of 17 bytes
    // takes 34 hex digits.
    if (fields.size() < 2 || fields[0].size() != 2 * sizeof(Key)) continue;
    Key key{};
    bool good = true;
    for (std::size_t i = 0; i < key.size() && good; ++i) {
      unsigned value = 0;
      const std::string_view hex = fields[0].substr(2 * i, 2);
      const auto [end, error] = std::from_chars(hex.data(), hex.data() + 2, value, 16);
      // Both digits must be read: "4g" stops after the first and spoils the entry.
      good = error == std::errc() && end == hex.data() + 2;
      key[i] = static_cast<std::uint8_t>(value);
    }
    if (!good || (key[0] != 4 && key[0] != 6)) continue;
    Followed followed;
    long long millis = 0;
    if (!ReadMillis(fields[1], millis)) continue;
    followed.bannedUntil = FromMillis(millis);
    for (std::size_t i = 2; i < fields.size() && good; ++i) {
      good = ReadMillis(fields[i], millis);
      if (good) followed.connections.push_back(FromMillis(millis));
    }
    if (!good) continue;
    // lastSeen is not saved. A ban without connections takes its end instead, which lies ahead
    // while it runs, so such an entry is among the last to be forgotten.
    followed.lastSeen = followed.connections.empty() ? followed.bannedUntil : followed.connections.back();
    // A full table ends the restore; nothing is pushed out for the remaining entries.
    if (followed_.size() >= kMaxFollowed) break;
    followed_[key] = std::move(followed);
  }
}

}  // namespace platform

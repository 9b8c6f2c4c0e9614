// The gate in front of the built-in modem: judges each incoming connection
// by its address before the modem rings. Pure logic, fed with the address
// and the time; what it decides is carried out by the line.
//
// - an address on the allow list is always let through, and counted never;
// - one on the deny list, or banned, is refused, and not counted;
// - otherwise it is counted (IPv4 by its address; IPv6 by its /64 and also
//   by its /48, each with a limit of its own); the connection that goes
//   over a limit within the window is refused and starts the ban of what
//   went over (the address, the /64 or the /48).
//
// Memory is bounded two ways (Bounds). The counts of at most 4,096
// addresses are kept; a new one beyond that forgets the count heard from
// longest ago. Bans are kept apart and are never forgotten before they end:
// at most 65,536 of them (some 6 MB); when that many are running, an
// address over its limit is refused for as long as it stays over it, but
// not banned.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/gate_settings.h"
#include "platform/line/net_address.h"

namespace platform {

// The settings of GATE.CFG, with every allow and deny entry checked to be
// an address or a prefix (a line that is not is a problem, and ignored).
formats::GateSettings ParseCheckedGateSettings(std::string_view text, std::vector<formats::SettingsProblem>* problems);

struct GateBounds {
  std::size_t counted = 4096;
  std::size_t bans = 65536;
};

class Gate {
 public:
  using Clock = std::chrono::steady_clock;
  using Bounds = GateBounds;

  enum class Verdict { kAdmit, kDenied, kBanned, kBannedNow, kOverLimit };
  struct Judgement {
    Verdict verdict = Verdict::kAdmit;
    std::string why;  // for the journal; empty when admitted
    bool Admitted() const { return verdict == Verdict::kAdmit; }
  };

  // The allow and deny entries that do not read as an address or a prefix
  // are left out and named in `problems` (when given).
  explicit Gate(const formats::GateSettings& settings, std::vector<std::string>* problems = nullptr,
                Bounds bounds = {});

  // Judges a connection and counts it when admitted.
  Judgement Judge(const NetAddress& address, Clock::time_point now);
  // Judges without counting: a connection that is not a call yet (a web
  // page's fetch) is refused when denied or banned, and otherwise let be.
  Judgement Look(const NetAddress& address, Clock::time_point now) const;

  // Every running ban and every count as text, to be carried over a
  // restart of the program (times are of the steady clock, which a restart
  // keeps); Restore takes back such a text, skipping what it cannot read.
  std::string Save(Clock::time_point now) const;
  void Restore(std::string_view saved);

  std::size_t Bans() const { return bans_.size(); }
  std::size_t Counted() const { return counts_.size(); }

 private:
  // What is counted or banned: kind (4: an IPv4 address, 6: an IPv6 /64,
  // 48: an IPv6 /48), then the address with the rest of its bits cleared.
  using Key = std::array<std::uint8_t, 17>;
  struct Count {
    std::vector<Clock::time_point> connections;  // within the window, oldest first
    std::list<Key>::iterator heard;              // its place in heard_
  };
  static std::vector<Key> KeysOf(const NetAddress& address);
  int LimitOf(const Key& key) const;
  Count& CountOf(const Key& key, Clock::time_point now);
  bool RoomForABan(Clock::time_point now);
  const Key* BannedKey(const std::vector<Key>& keys, Clock::time_point now) const;

  formats::GateSettings settings_;
  std::vector<NetPrefix> allow_;
  std::vector<NetPrefix> deny_;
  Bounds bounds_;
  std::map<Key, Count> counts_;
  std::list<Key> heard_;  // the counted, heard from longest ago first
  std::map<Key, Clock::time_point> bans_;  // until when
};

}  // namespace platform

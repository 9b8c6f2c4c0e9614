// The gate in front of the built-in modem: judges each incoming connection
// by its address before the modem rings. Pure logic, fed with the address
// and the time; what it decides is carried out by the line.
//
// - an address on the allow list is always let through, and counted never;
// - one on the deny list, or banned, is refused, and not counted;
// - otherwise it is counted (IPv6 by its /64); the connection that goes
//   over the limit within the window is refused and starts the ban.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formats/gate_settings.h"
#include "platform/line/net_address.h"

namespace platform {

class Gate {
 public:
  using Clock = std::chrono::steady_clock;
  // Addresses followed at once; beyond it the longest quiet is forgotten,
  // so that a scan from many addresses cannot grow the table without end.
  static constexpr std::size_t kMaxFollowed = 4096;

  enum class Verdict { kAdmit, kDenied, kBanned, kBannedNow };
  struct Judgement {
    Verdict verdict = Verdict::kAdmit;
    std::string why;  // for the journal; empty when admitted
    bool Admitted() const { return verdict == Verdict::kAdmit; }
  };

  // The allow and deny entries that do not read as an address or a prefix
  // are left out and named in `problems` (when given).
  explicit Gate(const formats::GateSettings& settings, std::vector<std::string>* problems = nullptr);

  Judgement Judge(const NetAddress& address, Clock::time_point now);

  // The counts and bans as text, to be carried over a restart of the
  // program (times are of the steady clock, which a restart keeps);
  // Restore takes back such a text, skipping what it cannot read.
  std::string Save(Clock::time_point now) const;
  void Restore(std::string_view saved);
  // What is carried over a restart at most, bans first: an environment
  // value has room for 128 KiB.
  static constexpr std::size_t kMaxSaved = 1024;
  static constexpr std::size_t kMaxSavedBytes = 48 * 1024;

 private:
  struct Followed {
    std::vector<Clock::time_point> connections;  // within the window, oldest first
    Clock::time_point bannedUntil{};
    Clock::time_point lastSeen{};
  };

  using Key = std::array<std::uint8_t, 17>;  // family, then the address
  static Key KeyOf(const NetAddress& address);
  void ForgetQuietest();
  bool Live(const Followed& followed, Clock::time_point now) const;

  formats::GateSettings settings_;
  std::vector<NetPrefix> allow_;
  std::vector<NetPrefix> deny_;
  std::map<Key, Followed> followed_;
};

}  // namespace platform

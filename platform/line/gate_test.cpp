/*
 * Runs the address parser and the gate on fixed addresses and on times made up by the tests, so
 * that hours of bans pass without waiting. Most gate tests use the default settings, whose numbers
 * show in the results: three connections are admitted, the fourth within the window starts a ban
 * of 1800 s. Connect makes a run of calls and moves the test's clock on. The last tests cover the
 * text that carries the state over a restart.
 */
#include "platform/line/gate.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using std::chrono::seconds;
using Verdict = Gate::Verdict;

// An address that does not parse fails the test by name, and the run goes on with an empty address
// instead of reading a missing value.
NetAddress At(const char* text) {
  const auto address = ParseNetAddress(text);
  EXPECT_TRUE(address) << text;
  return address.value_or(NetAddress{});
}

// Well after the clock's epoch, so that the start of a window never falls before it and a ban time
// left at its default is long past.
const Gate::Clock::time_point kStart{std::chrono::hours(1000)};

TEST(NetAddress, ParsesAndShowsBothFamiliesAndTakesMappedAddressesAsIpv4) {
  struct Case {
    const char* text;
    bool v4;
    const char* shown;
  };
  const Case cases[] = {
      {"192.0.2.1", true, "192.0.2.1"},
      {"::ffff:192.0.2.1", true, "192.0.2.1"},
      {"::1", false, "::1"},
      {"2001:DB8:0:0::7", false, "2001:db8::7"},
  };
  for (const Case& c : cases) {
    const NetAddress address = At(c.text);
    EXPECT_EQ(address.v4, c.v4) << c.text;
    EXPECT_EQ(address.Shown(), c.shown);
  }
  for (const char* bad : {"", "192.0.2", "192.0.2.256", "::g", "host.example"}) {
    EXPECT_FALSE(ParseNetAddress(bad)) << bad;
  }
}

TEST(NetAddress, PrefixesContainTheirOwnFamilyOnly) {
  struct Case {
    const char* prefix;
    const char* address;
    bool contained;
  };
  const Case cases[] = {
      {"192.0.2.0/24", "192.0.2.200", true},
      {"192.0.2.0/24", "192.0.3.1", false},
      {"192.0.2.128/25", "192.0.2.127", false},
      {"192.0.2.7", "192.0.2.7", true},
      {"192.0.2.7", "192.0.2.8", false},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"0.0.0.0/0", "2001:db8::1", false},
      {"2001:db8::/32", "2001:db8:ffff::1", true},
      {"2001:db8::/33", "2001:db8:ffff::1", false},
      {"::ffff:192.0.2.0/120", "192.0.2.9", true},
      {"192.0.2.0/24", "::ffff:192.0.2.9", true},
  };
  for (const Case& c : cases) {
    const auto prefix = ParseNetPrefix(c.prefix);
    ASSERT_TRUE(prefix) << c.prefix;
    EXPECT_EQ(prefix->Contains(At(c.address)), c.contained) << c.prefix << " " << c.address;
  }
  // One bit too many for each family, a missing or unreadable bit count, and a name in place of an
  // address.
  for (const char* bad : {"192.0.2.0/33", "192.0.2.0/", "192.0.2.0/x", "::/129", "nowhere/8"}) {
    EXPECT_FALSE(ParseNetPrefix(bad)) << bad;
  }
}

// The verdicts for a run of connections, each `gap` after the one before.
std::vector<Verdict> Connect(Gate& gate, const char* address, int count, seconds gap, Gate::Clock::time_point& now) {
  std::vector<Verdict> verdicts;
  for (int i = 0; i < count; ++i) {
    verdicts.push_back(gate.Judge(At(address), now).verdict);
    // Also after the last connection, so `now` comes back one gap beyond it.
    now += gap;
  }
  return verdicts;
}

TEST(Gate, TheConnectionOverTheLimitWithinTheWindowStartsABan) {
  Gate gate(formats::GateSettings{});
  auto now = kStart;
  // Calls at 0, 10 and 20 s are admitted, the one at 30 s starts the ban, and those at 40 and 50 s
  // meet it.
  EXPECT_EQ(Connect(gate, "192.0.2.1", 6, seconds(10), now),
            (std::vector<Verdict>{Verdict::kAdmit, Verdict::kAdmit, Verdict::kAdmit, Verdict::kBannedNow,
                                  Verdict::kBanned, Verdict::kBanned}));
  // Others are not touched by the ban.
  EXPECT_TRUE(gate.Judge(At("192.0.2.2"), now).Admitted());
  // Refused connections count nothing, so the ban ends when it was set to.
  const auto banStart = kStart + seconds(30);
  EXPECT_EQ(gate.Judge(At("192.0.2.1"), banStart + seconds(1799)).verdict, Verdict::kBanned);
  // The ban's end is not part of it: with 1799 s gone one second is left, at 1800 s the caller is
  // let in.
  EXPECT_TRUE(gate.Judge(At("192.0.2.1"), banStart + seconds(1800)).Admitted());
}

TEST(Gate, ConnectionsSpreadWiderThanTheWindowAreNeverBanned) {
  Gate gate(formats::GateSettings{});
  auto now = kStart;
  // Each call comes after the one before it has left the window, so the count never gets past one.
  const auto verdicts = Connect(gate, "192.0.2.1", 20, seconds(61), now);
  EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), Verdict::kAdmit), 20);
}

TEST(Gate, Ipv6CountsByTheSlash64AndMappedIpv4ByItsAddress) {
  Gate gate(formats::GateSettings{});
  auto now = kStart;
  for (const char* address : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:2:ffff::3"}) {
    EXPECT_TRUE(gate.Judge(At(address), now).Admitted()) << address;
  }
  // The three addresses before it share the first 64 bits, 2001:db8:1:2, and together use up the
  // limit; the next line changes the fourth group and so starts a count of its own.
  EXPECT_EQ(gate.Judge(At("2001:db8:1:2:aaaa::4"), now).verdict, Verdict::kBannedNow);
  EXPECT_TRUE(gate.Judge(At("2001:db8:1:3::1"), now).Admitted());

  // The plain and the mapped spelling feed one count, so these three fill it and the fourth is
  // refused.
  for (const char* address : {"192.0.2.9", "::ffff:192.0.2.9", "192.0.2.9"}) gate.Judge(At(address), now);
  EXPECT_EQ(gate.Judge(At("::ffff:192.0.2.9"), now).verdict, Verdict::kBannedNow);
}

TEST(Gate, AllowAndDenyListsOverrideTheCount) {
  formats::GateSettings settings;
  settings.allow = {"192.0.2.0/24"};
  settings.deny = {"192.0.2.5", "198.51.100.0/24", "::1"};
  Gate gate(settings);
  auto now = kStart;
  // Allowed (even when also denied): never refused, never counted.
  for (const char* address : {"192.0.2.1", "192.0.2.5"}) {
    const auto verdicts = Connect(gate, address, 10, seconds(1), now);
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), Verdict::kAdmit), 10) << address;
  }
  // The list replaced the defaults: ::1 is denied like any other.
  for (const char* address : {"198.51.100.77", "::1"}) {
    const Gate::Judgement judgement = gate.Judge(At(address), now);
    EXPECT_EQ(judgement.verdict, Verdict::kDenied) << address;
    EXPECT_EQ(judgement.why, "on the deny list");
  }
  // The defaults keep the machine's own loopback out of reach.
  Gate plain(formats::GateSettings{});
  for (const char* address : {"127.0.0.1", "::1", "::ffff:127.0.0.1"}) {
    const auto verdicts = Connect(plain, address, 10, seconds(1), now);
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), Verdict::kAdmit), 10) << address;
  }
  // The neighbouring loopback address is not on the default allow list, so it is counted and its
  // fourth call is refused.
  EXPECT_EQ(Connect(plain, "127.0.0.2", 4, seconds(1), now).back(), Verdict::kBannedNow);
}

TEST(Gate, EntriesThatAreNoAddressAreNamedAndLeftOut) {
  formats::GateSettings settings;
  settings.allow = {"localhost", "127.0.0.1"};
  // 40 bits are more than an IPv4 address has.
  settings.deny = {"10.0.0.0/40"};
  std::vector<std::string> problems;
  Gate gate(settings, &problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"allow \"localhost\" is not an address or address/bits",
                                                "deny \"10.0.0.0/40\" is not an address or address/bits"}));
  // With the unreadable deny entry left out, an address it seems to cover is judged like any
  // other.
  EXPECT_TRUE(gate.Judge(At("10.0.0.1"), kStart).Admitted());
}

TEST(Gate, CountsAndBansSurviveASaveAndRestore) {
  formats::GateSettings settings;
  // With a limit of 2, three calls start a ban and two just fill the count, which gives one entry
  // of each kind to save.
  settings.limit = 2;
  Gate gate(settings);
  auto now = kStart;
  Connect(gate, "192.0.2.1", 3, seconds(1), now);        // banned
  Connect(gate, "2001:db8::1", 2, seconds(1), now);      // at the limit
  Gate later(settings);
  later.Restore(gate.Save(now));
  EXPECT_EQ(later.Judge(At("192.0.2.1"), now).verdict, Verdict::kBanned);
  // Another address of the same /64: it is refused only if both earlier connections and the shared
  // key came through the text.
  EXPECT_EQ(later.Judge(At("2001:db8::2"), now).verdict, Verdict::kBannedNow);
  EXPECT_TRUE(later.Judge(At("192.0.2.2"), now).Admitted());

  Gate damaged(settings);
  // No piece has both enough fields and a key of full length, so all are skipped and the gate
  // starts empty.
  damaged.Restore("zz;04c0000201,abc;;06,1,2");
  EXPECT_TRUE(damaged.Judge(At("192.0.2.1"), now).Admitted());
}

TEST(Gate, AScanFromManyAddressesKeepsTheTableAndWhatIsCarriedOverBounded) {
  formats::GateSettings settings;
  // Above the 50 calls made for each address, so none is banned and every entry keeps all 50
  // times, which makes it long.
  settings.limit = 100;
  Gate gate(settings);
  NetAddress address = At("10.0.0.0");
  for (std::size_t i = 0; i < Gate::kMaxFollowed + 500; ++i) {
    // The last two bytes spell `i`, so every round is a new address: 4595 is 17 * 256 + 243 and
    // gives 10.0.17.243.
    address.bytes[2] = static_cast<std::uint8_t>(i >> 8);
    address.bytes[3] = static_cast<std::uint8_t>(i);
    for (int again = 0; again < 50; ++again) gate.Judge(address, kStart + std::chrono::milliseconds(again));
  }
  const std::string saved = gate.Save(kStart + seconds(1));
  EXPECT_LE(saved.size(), Gate::kMaxSavedBytes);
  // The byte limit is the one that stops Save here. An entry has 34 digits of key, ",0" for no ban
  // and 50 times of 11 characters, 586 in all, so 83 entries with their separators make 48720
  // bytes and one more would pass 49152. The lower bound shows that the text was filled and not
  // given up early.
  EXPECT_GT(saved.size(), Gate::kMaxSavedBytes / 2);
}

}  // namespace
}  // namespace platform

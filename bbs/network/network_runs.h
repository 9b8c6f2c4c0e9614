// When the board tosses and scans: while it waits for a call, never during
// one. The waiting loop calls RunNetworkIfDue once a wake-up; it scans once
// at the start of each run (after a call, for what the call wrote) and
// tosses one file of inbound at a time while inbound holds mail, looking
// there every few seconds, so a caller who rings meanwhile waits at most
// one file's toss.
#pragma once

#include <chrono>

namespace bbs {

inline constexpr std::chrono::seconds kInboundLookEvery{2};

// Does what is due; returns how long until something may be due again
// (zero while inbound holds more files). A board on no network returns
// an hour.
std::chrono::milliseconds RunNetworkIfDue();

// bbs --toss and bbs --scan in the data directory of a board that is not
// running: the exit status (0: done, 1: something went to bad/ or stayed
// in inbound, 3: a board holds the site, 2: no network here).
int TossCommand();
int ScanCommand();

}  // namespace bbs

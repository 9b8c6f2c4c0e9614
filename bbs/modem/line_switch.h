// The sysop's line switch: `bbs --busy` in the data directory takes the line
// off hook (every caller hears BUSY and the board goes on waiting), `bbs
// --answer` puts it back. The switch is the file OFFHOOK.FLG beside
// KORVOCFG.DAT, so it holds over restarts of the board and of the machine
// until the sysop puts the line back.
#pragma once

#include <string_view>

namespace bbs {

inline constexpr std::string_view kOffHookFile = "OFFHOOK.FLG";

bool LineSwitchedOff();
// `bbs --busy` / `bbs --answer`: sets the switch; the exit status.
int SetLineSwitch(bool off);

// The waiting loop's part: takes the modem off hook or puts it back when
// the switch moved, and shows it on the waiting screen.
void FollowLineSwitch();
// The state the waiting screen was drawn with (the modem off hook or not).
void DrawLineSwitch(bool off);

}  // namespace bbs

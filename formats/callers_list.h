// KORVOLOG.DAT: the day's callers, three lines per call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct CallerEntry {
  std::string name;    // caller's name, "HANGUP CALL", "WAITING FIRSTCALL" or "FIRSTLOG TODAY"
  std::string logon;   // HH:MM:SS
  std::string logoff;  // HH:MM:SS
};

inline constexpr std::string_view kFirstLogName = "FIRSTLOG TODAY";
inline constexpr std::string_view kWaitingFirstCallName = "WAITING FIRSTCALL";
inline constexpr std::string_view kHangupCallName = "HANGUP CALL";

// Whole entries only: a last entry of fewer than three lines is dropped.
std::vector<CallerEntry> ParseCallersList(std::string_view bytes);
// A log's lines: every control byte is left out (see LogText).
std::string SerializeCallerEntry(const CallerEntry& entry);

}  // namespace formats

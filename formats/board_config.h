// KORVOCFG.DAT: the twelve lines of limits, directories and counters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formats {

// The file's lines in table order. The counts and counters are numbers as
// typed in BoardConfig (bbssetup stores the answers so and bbscheck judges
// them so) and whole numbers in BoardSettings, which the board works with
// and writes back; the time limit keeps its fraction in both.
template <typename Count>
struct BoardConfigOf {
  Count NCONF = 0;
  Count MAXLINES = 0;
  Count MAXMSGS = 0;
  Count NEWSEC = 0;
  Count MAXUSERS = 0;
  double MAXTIME = 0;
  std::string DLDIR;
  std::string ULDIR;
  std::string DATADIR;
  std::string ANSIDIR;
  Count NEXTMSG = 0;
  Count CNUM = 0;
};

using BoardConfig = BoardConfigOf<double>;
using BoardSettings = BoardConfigOf<std::int32_t>;

inline constexpr int kBoardConfigLines = 12;

// Reads the items in table order; values past the end of the data stay 0 or
// empty. `linesRead` (when given) receives the number of items found, so a
// caller can tell a short or damaged file.
BoardConfig ParseBoardConfig(std::string_view bytes, int* linesRead = nullptr);
// The same with the counts and counters rounded to the nearest whole
// number (halves away from zero), held to the 32-bit range.
BoardSettings ParseBoardSettings(std::string_view bytes);

std::string SerializeBoardConfig(const BoardConfig& config);
std::string SerializeBoardConfig(const BoardSettings& settings);

}  // namespace formats

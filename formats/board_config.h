// KORVOCFG.DAT: the twelve lines of limits, directories and counters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formats {

struct BoardConfig {
  double NCONF = 0;
  double MAXLINES = 0;
  double MAXMSGS = 0;
  double NEWSEC = 0;
  double MAXUSERS = 0;
  double MAXTIME = 0;
  std::string DLDIR;
  std::string ULDIR;
  std::string DATADIR;
  std::string ANSIDIR;
  double NEXTMSG = 0;
  double CNUM = 0;
};

inline constexpr int kBoardConfigLines = 12;

// Reads the items in table order; values past the end of the data stay 0 or
// empty. `linesRead` (when given) receives the number of items found, so a
// caller can tell a short or damaged file.
BoardConfig ParseBoardConfig(std::string_view bytes, int* linesRead = nullptr);
std::string SerializeBoardConfig(const BoardConfig& config);

}  // namespace formats

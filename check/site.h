// The site as bbscheck finds it in the current directory: the two
// configuration files read the way the board reads them, and the small
// helpers the checks share. Nothing here writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/board_config.h"
#include "formats/modem_config.h"

namespace check {

inline constexpr std::array<const char*, formats::kBoardConfigLines> kBoardLineNames = {
    "NCONF", "MAXLINES", "MAXMSGS", "NEWSEC",  "MAXUSERS", "MAXTIME",
    "DLDIR", "ULDIR",    "DATADIR", "ANSIDIR", "NEXTMSG",  "CNUM"};
inline constexpr std::array<const char*, formats::kModemConfigLines> kModemLineNames = {
    "MPORT", "MBAUD", "MPARITY", "MDATA", "MSTOP", "MCS", "MDS", "MINIT"};

struct Site {
  std::optional<std::string> boardBytes;  // KORVOCFG.DAT, nullopt when missing
  formats::BoardConfig config;
  int boardLines = 0;
  std::optional<std::string> modemBytes;  // KORVOMOD.CFG
  formats::ModemConfig modem;
  int modemLines = 0;

  // Every line of KORVOCFG.DAT is there, so the limits and directories
  // that the other checks measure against can be trusted.
  bool ConfigComplete() const { return boardBytes && boardLines >= formats::kBoardConfigLines; }
};

// Reads KORVOCFG.DAT and KORVOMOD.CFG from the current directory, where
// the board reads them.
Site ReadSite();

// The number of records a configured count makes (setup writes records 1
// to the count); 0 for a count below 1.
std::int64_t RecordsOf(double count);

// A value as a sysop would type it: "12", "2.5", "-1".
std::string Shown(double value);

// The lines of a text file as they stand, CR LF or LF removed.
std::vector<std::string> RawLines(std::string_view bytes);

// "line 9 of KORVOCFG.DAT" style reference to a configuration line.
std::string BoardLine(int number);

}  // namespace check

// The configuration values of KORVOCFG.DAT and KORVOMOD.CFG for this run.
#pragma once

#include <cstdint>
#include <string>

#include "bbs/kernel/session_part.h"
#include "formats/board_config.h"
#include "formats/modem_config.h"

namespace bbs {

struct SiteValues {
  formats::BoardSettings config;  // KORVOCFG.DAT, its counts as whole numbers

  // KORVOMOD.CFG (MPORT, MBAUD, MPARITY, MDATA, MSTOP, MCS, MDS, MINIT),
  // and the port open text built from it.
  formats::ModemConfig modem;
  std::string PORTSPEC;
};

// The configuration's fields under the names the board uses for them.
class SiteState : public SessionState<SiteValues> {
 public:
  std::int32_t& NCONF = config.NCONF;        // message conferences
  std::int32_t& MAXLINES = config.MAXLINES;  // lines of a message
  std::int32_t& MAXMSGS = config.MAXMSGS;    // message slots
  std::int32_t& NEWSEC = config.NEWSEC;      // security level of a new user
  std::int32_t& MAXUSERS = config.MAXUSERS;  // user records
  double& MAXTIME = config.MAXTIME;          // minutes of one call, as typed
  std::string& DLDIR = config.DLDIR;
  std::string& ULDIR = config.ULDIR;
  std::string& DATADIR = config.DATADIR;
  std::string& ANSIDIR = config.ANSIDIR;
  std::int32_t& NEXTMSG = config.NEXTMSG;  // serial of the next message
  std::int32_t& CNUM = config.CNUM;        // caller number
};

inline SiteState SITE;

// Reads KORVOMOD.CFG from the working directory and builds PORTSPEC.
void ReadModemConfig();
// Reads KORVOCFG.DAT from the working directory.
void ReadBoardConfig();
// Rewrites DATADIR\KORVOCFG.DAT from the values in memory; with
// `raiseCallerNumber` the caller number written (and kept) is one higher.
void WriteConfig(bool raiseCallerNumber = false);

// DATADIR + "\" + name: the path of a data file.
std::string DataPath(const std::string& name);

}  // namespace bbs

// The configuration values of KORVOCFG.DAT and KORVOMOD.CFG for this run.
#pragma once

#include <string>

#include "bbs/kernel/session_part.h"
#include "formats/modem_config.h"

namespace bbs {

struct SiteValues {
  // KORVOCFG.DAT. The file holds numbers as typed; the board works with
  // them rounded to whole numbers (but the time limit), and writes back
  // what it works with.
  int NCONF = 0;
  int MAXLINES = 0;
  int MAXMSGS = 0;
  int NEWSEC = 0;
  int MAXUSERS = 0;
  double MAXTIME = 0;
  std::string DLDIR, ULDIR, DATADIR, ANSIDIR;
  int NEXTMSG = 0;
  int CNUM = 0;

  // KORVOMOD.CFG (MPORT, MBAUD, MPARITY, MDATA, MSTOP, MCS, MDS, MINIT),
  // and the port open text built from it.
  formats::ModemConfig modem;
  std::string PORTSPEC;
};

inline SessionState<SiteValues> SITE;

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

// The configuration values of KORVOCFG.DAT and KORVOMOD.CFG for this run.
#pragma once

#include <string>

namespace bbs {

// KORVOCFG.DAT
inline int NCONF = 0;
inline int MAXLINES = 0;
inline int MAXMSGS = 0;
inline int NEWSEC = 0;
inline int MAXUSERS = 0;
inline double MAXTIME = 0;
inline std::string DLDIR, ULDIR, DATADIR, ANSIDIR;
inline int NEXTMSG = 0;
inline int CNUM = 0;

// KORVOMOD.CFG
inline std::string MPORT, MBAUD, MPARITY, MDATA, MSTOP, MCS, MDS, MINIT;
inline std::string PORTSPEC;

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

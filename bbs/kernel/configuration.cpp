#include "bbs/kernel/configuration.h"

#include <cmath>
#include <limits>

#include "bbs/kernel/run_files.h"
#include "formats/board_config.h"
#include "formats/modem_config.h"
#include "formats/site_files.h"
#include "platform/files.h"

namespace bbs {

namespace {

int WholeNumber(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(value);
  if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

}  // namespace

std::string DataPath(const std::string& name) { return DATADIR + "\\" + name; }

void ReadModemConfig() {
  formats::ModemConfig config;
  if (std::optional<std::string> bytes = ReadTextFile(formats::kModemConfigFile)) {
    config = formats::ParseModemConfig(*bytes);
  }
  MPORT = config.MPORT;
  MBAUD = config.MBAUD;
  MPARITY = config.MPARITY;
  MDATA = config.MDATA;
  MSTOP = config.MSTOP;
  MCS = config.MCS;
  MDS = config.MDS;
  MINIT = config.MINIT;
  PORTSPEC = formats::PortSpec(config);
}

void ReadBoardConfig() {
  formats::BoardConfig config;
  if (std::optional<std::string> bytes = ReadTextFile(formats::kBoardConfigFile)) {
    config = formats::ParseBoardConfig(*bytes);
  }
  NCONF = WholeNumber(config.NCONF);
  MAXLINES = WholeNumber(config.MAXLINES);
  MAXMSGS = WholeNumber(config.MAXMSGS);
  NEWSEC = WholeNumber(config.NEWSEC);
  MAXUSERS = WholeNumber(config.MAXUSERS);
  MAXTIME = config.MAXTIME;
  DLDIR = config.DLDIR;
  ULDIR = config.ULDIR;
  DATADIR = config.DATADIR;
  ANSIDIR = config.ANSIDIR;
  NEXTMSG = WholeNumber(config.NEXTMSG);
  CNUM = WholeNumber(config.CNUM);
}

void WriteConfig(bool raiseCallerNumber) {
  if (raiseCallerNumber) ++CNUM;
  formats::BoardConfig config;
  config.NCONF = NCONF;
  config.MAXLINES = MAXLINES;
  config.MAXMSGS = MAXMSGS;
  config.NEWSEC = NEWSEC;
  config.MAXUSERS = MAXUSERS;
  config.MAXTIME = MAXTIME;
  config.DLDIR = DLDIR;
  config.ULDIR = ULDIR;
  config.DATADIR = DATADIR;
  config.ANSIDIR = ANSIDIR;
  config.NEXTMSG = NEXTMSG;
  config.CNUM = CNUM;
  platform::RewriteWholeFile(DataPath(formats::kBoardConfigFile), formats::SerializeBoardConfig(config));
}

}  // namespace bbs

#include "bbs/kernel/configuration.h"

#include <cmath>
#include <limits>

#include "bbs/kernel/run_files.h"
#include "formats/board_config.h"
#include "formats/modem_config.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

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

std::string DataPath(const std::string& name) { return SITE.DATADIR + "\\" + name; }

void ReadModemConfig() {
  SITE.modem = {};
  if (std::optional<std::string> bytes = ReadTextFile(formats::kModemConfigFile)) {
    SITE.modem = formats::ParseModemConfig(*bytes);
  }
  SITE.PORTSPEC = formats::PortSpec(SITE.modem);
}

void ReadBoardConfig() {
  formats::BoardConfig config;
  if (std::optional<std::string> bytes = ReadTextFile(formats::kBoardConfigFile)) {
    config = formats::ParseBoardConfig(*bytes);
  }
  SITE.NCONF = WholeNumber(config.NCONF);
  SITE.MAXLINES = WholeNumber(config.MAXLINES);
  SITE.MAXMSGS = WholeNumber(config.MAXMSGS);
  SITE.NEWSEC = WholeNumber(config.NEWSEC);
  SITE.MAXUSERS = WholeNumber(config.MAXUSERS);
  SITE.MAXTIME = config.MAXTIME;
  SITE.DLDIR = config.DLDIR;
  SITE.ULDIR = config.ULDIR;
  SITE.DATADIR = config.DATADIR;
  SITE.ANSIDIR = config.ANSIDIR;
  SITE.NEXTMSG = WholeNumber(config.NEXTMSG);
  SITE.CNUM = WholeNumber(config.CNUM);
}

void WriteConfig(bool raiseCallerNumber) {
  if (raiseCallerNumber) ++SITE.CNUM;
  formats::BoardConfig config;
  config.NCONF = SITE.NCONF;
  config.MAXLINES = SITE.MAXLINES;
  config.MAXMSGS = SITE.MAXMSGS;
  config.NEWSEC = SITE.NEWSEC;
  config.MAXUSERS = SITE.MAXUSERS;
  config.MAXTIME = SITE.MAXTIME;
  config.DLDIR = SITE.DLDIR;
  config.ULDIR = SITE.ULDIR;
  config.DATADIR = SITE.DATADIR;
  config.ANSIDIR = SITE.ANSIDIR;
  config.NEXTMSG = SITE.NEXTMSG;
  config.CNUM = SITE.CNUM;
  platform::RewriteWholeFile(DataPath(formats::kBoardConfigFile), formats::SerializeBoardConfig(config));
}

}  // namespace bbs

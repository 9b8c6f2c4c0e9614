/*
 * Fills SITE from the two configuration files and writes the board's one back. A file that yields
 * no bytes gives default values, not the previous ones. DataPath depends on ReadBoardConfig having
 * set DATADIR.
 */
#include "bbs/kernel/configuration.h"

#include "bbs/kernel/run_files.h"
#include "formats/board_config.h"
#include "formats/modem_config.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

std::string DataPath(const std::string& name) { return SITE.DATADIR + "\\" + name; }

void ReadModemConfig() {
  SITE.modem = {};
  if (std::optional<std::string> bytes = ReadTextFile(formats::kModemConfigFile)) {
    SITE.modem = formats::ParseModemConfig(*bytes);
  }
  SITE.PORTSPEC = formats::PortSpec(SITE.modem);
}

void ReadBoardConfig() {
  std::optional<std::string> bytes = ReadTextFile(formats::kBoardConfigFile);
  // Assigned as a whole into the same object, so SITE's reference members (NCONF, DLDIR) see the
  // new values.
  SITE.config = bytes ? formats::ParseBoardSettings(*bytes) : formats::BoardSettings{};
}

void WriteConfig(bool raiseCallerNumber) {
  if (raiseCallerNumber) ++SITE.CNUM;
  platform::RewriteWholeFile(DataPath(formats::kBoardConfigFile), formats::SerializeBoardConfig(SITE.config));
}

}  // namespace bbs

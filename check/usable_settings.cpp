/*
 * Finds settings that can be read but would keep the board from taking callers. The user count is
 * judged by its value, the port and speed by what the board accepts, and the init string by
 * playing a call to a simulated Hayes modem. The speed comes before the init string because it
 * picks the connect code to look for.
 */
#include "check/usable_settings.h"

#include <string>

#include "formats/site_files.h"
#include "platform/core/files.h"
#include "platform/core/line_target.h"
#include "platform/line/hayes_modem.h"

namespace check {

namespace {

// Positions counted from 1. The first three are lines of KORVOMOD.CFG and go to ModemLine;
// kUsersLine is a line of KORVOCFG.DAT and must not.
constexpr int kPortLine = 1, kSpeedLine = 2, kInitLine = 8, kUsersLine = 5;

std::string ModemLine(int number) { return "line " + std::to_string(number) + " of KORVOMOD.CFG"; }

// The connect result the board reads for each speed it answers at, as a
// modem with numeric results (V0) sends it.
const char* ConnectCode(const std::string& speed) {
  // The speed must match exactly. The closing CR is part of the code: without it the 1 of 300 baud
  // would also be found in the 10 of 2400.
  if (speed == "300") return "1\r";
  if (speed == "1200") return "5\r";
  if (speed == "2400") return "10\r";
  return nullptr;
}

bool RealModem(const Site& site) {
  try {
    return platform::ConfiguredLineTarget(site.modem.MPORT).kind == platform::LineTarget::Kind::kDevice;
  } catch (const platform::FileError&) {
    return false;
  }
}

// What a Hayes modem does with the commands the board sends at every start
// (ATZ, ATH1, then the init string) when a call comes in.
void CheckInitString(const Site& site, const char* connectCode, Findings& findings) {
  platform::HayesModem modem(std::stol(site.modem.MBAUD));
  modem.BoardWrite("ATZ\rATH1\r" + site.modem.MINIT + "\r");
  // Throws away the replies to the setup commands, so that the later take holds only what the call
  // itself produced.
  modem.TakeForBoard();
  modem.IncomingConnection();
  // Gives the modem time to answer after several rings, as S0 above 1 asks.
  modem.AdvanceTo(std::chrono::minutes(5));
  const std::string results = modem.TakeForBoard();
  const std::string where = "the modem init string \"" + site.modem.MINIT + "\" (line 8)";
  const std::string stored = RealModem(site) ? " (a real modem answers only if the stored profile that ATZ loads has it)"
                                             : "";
  // The order matters: an empty answer also lacks the connect code, so quiet is tested before
  // words, or the sysop would be told to add V0. At 1200, V0 sends 5 and a CR, which the words
  // CONNECT 1200 do not contain.
  if (!modem.Online()) {
    findings.Add(formats::kModemConfigFile,
                 where + " leaves the modem without auto-answer or off hook: it never answers a call" + stored,
                 "give " + ModemLine(kInitLine) + " S0=1 and H0, as the suggested " +
                     std::string(formats::kSuggestedModemInit) + " does");
  } else if (results.empty()) {
    findings.Add(formats::kModemConfigFile,
                 where + " leaves the modem quiet (Q1): the board never hears that a call connected" + stored,
                 "take Q1 out of " + ModemLine(kInitLine));
  } else if (results.find(connectCode) == std::string::npos) {
    findings.Add(formats::kModemConfigFile,
                 where + " leaves the modem reporting its results in words; the board reads only the "
                         "numeric codes, so it misses or misreads the connect" + stored,
                 "give " + ModemLine(kInitLine) + " V0, as the suggested " +
                     std::string(formats::kSuggestedModemInit) + " does");
  }
}

}  // namespace

void CheckUsableSettings(const Site& site, Findings& findings) {
  if (site.ConfigComplete() && RecordsOf(site.config.MAXUSERS) < 1) {
    findings.Add(formats::kBoardConfigFile,
                 "MAXUSERS (line " + std::to_string(kUsersLine) + ") \"" + Shown(site.config.MAXUSERS) +
                     "\" leaves no room for a user: nobody can register, not even the sysop",
                 "run bbssetup here again with 1 or more users (it starts the site over)");
  }
  if (!site.modemBytes || site.modemLines < formats::kModemConfigLines) return;
  // Called for its exception alone. A bad port does not end the check, so the speed is still
  // judged.
  try {
    platform::PortIndex(site.modem.MPORT);
  } catch (const platform::LineSettingError&) {
    findings.Add(formats::kModemConfigFile,
                 "MPORT (line " + std::to_string(kPortLine) + ") \"" + site.modem.MPORT +
                     "\" is no port of the board, which has COM1: and COM2:; it ends at its start (exit status 78)",
                 "change " + ModemLine(kPortLine) + " to COM1: or COM2:");
  }
  const char* connectCode = ConnectCode(site.modem.MBAUD);
  if (connectCode == nullptr) {
    findings.Add(formats::kModemConfigFile,
                 "MBAUD (line " + std::to_string(kSpeedLine) + ") \"" + site.modem.MBAUD +
                     "\" is no speed the board answers at (300, 1200 or 2400)",
                 "change " + ModemLine(kSpeedLine) + " to 300, 1200 or 2400");
    // Going on would hand CheckInitString a null code and a speed text that stol may refuse.
    return;
  }
  CheckInitString(site, connectCode, findings);
}

}  // namespace check

#include "bbs/modem/answering.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bbs/bulletins/bulletin_menu.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/line_settings.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/startup.h"
#include "bbs/kernel/timers.h"
#include "bbs/kernel/trouble.h"
#include "bbs/modem/line_switch.h"
#include "bbs/network/network_runs.h"
#include "bbs/users/logon.h"
#include "platform/core/clock.h"
#include "platform/core/file_watch.h"
#include "platform/core/line_target.h"
#include "platform/core/main_loop.h"
#include "platform/transports/open_line.h"

namespace bbs {

namespace {

void SendCommand(const std::string& command) {
  WaitTxEmpty();
  SendToPort(command + kCR);
}

struct ConnectResult {
  const char* code;
  const char* conmsg;
  const char* baud;
};

// Tested in this order, each as "the result contains the code": "10" is a
// 2400 caller although it also contains "1"; "3" (no carrier) restarts.
constexpr ConnectResult kResults[] = {
    {"10", "CONNECT 2400", "2400"},
    {"5", "CONNECT 1200", "1200"},
    {"3", nullptr, nullptr},
    {"1", "CONNECT 300", "300"},
};

constexpr int kDataDirectoryRow = 12;

// The sign-on, logon or registration and the welcome, then the bulletin
// department (which leads on to the new-mail summary and the main menu).
Step SignOnThenBulletins() { return Call(SignOn, BulletinMenu); }

}  // namespace

void ModemOpen() {
  try {
    COMPORT = platform::OpenLine(LineSettings(SITE.PORTSPEC));
  } catch (const platform::LineSettingError& failure) {
    // Trying again cannot help: the setting stays as it is until mended.
    SCREEN.reset();
    std::fprintf(stderr, "bbs: cannot open the line: %s. Mend the line setting; exit status %d\n",
                 failure.what(), kLineSettingStatus);
    std::exit(kLineSettingStatus);
  } catch (const platform::FileError& failure) {
    // Trying again at once would not help: the service manager starts the
    // board again after a pause.
    SCREEN.reset();
    std::fprintf(stderr, "bbs: cannot open the line: %s. Free the port or mend the line setting; exit status %d\n",
                 failure.what(), kLineUnavailableStatus);
    std::exit(kLineUnavailableStatus);
  }
  SendCommand("ATZ");
  SendCommand("ATH1");
}

void WaitingScreen() {
  // Switched off, the modem stays off hook as ModemOpen left it.
  const bool off = LineSwitchedOff();
  if (!off) SendCommand(SITE.modem.MINIT);
  WaitTxEmpty();
  DropReceivedBytes();
  if (SCREEN) SCREEN->Clear();
  WriteLocal("K O R V O    B U L L E T I N    B O A R D" + CALL.CR + kCR);
  WriteLocal("Esc/Local Logon; [+]/Exit................" + CALL.CR + kCR);
  WriteLocal("Last Call :" + CALL.LASTON + " Logon :" + CALL.LASTNAME + CALL.CR + kCR);
  WriteLocal("Now Waiting for a Call..................." + CALL.CR + kCR);
  DrawLineSwitch(off);
  // A copied site that still names the original writes into it.
  if (SCREEN && DataDirectoryElsewhere()) {
    SCREEN->WriteAt(kDataDirectoryRow, 1,
                    "DATADIR is not this directory: calls write to " + platform::HostPath(SITE.DATADIR));
  }
}

Step WaitForCall() {
  CALL.presence = Presence::kLocal;
  COMPORT->ReadyForCalls();
  // The board sleeps until something happens: a call, a key, a stop
  // request, the line switch's file changing, or the next timed look.
  platform::FileWatch lineSwitch(".", {std::string(kOffHookFile)});
  for (;;) {
    // Before the port is read, so that no result read is left unacted on.
    FollowLineSwitch();
    WatchDataDirectory();
    if (SCREEN && SCREEN->KeyWaiting()) CALL.KEY = SCREEN->ReadKey();
    if (PortHasBytes()) {
      // Let the whole result line arrive before reading it; the modem goes
      // on meanwhile (the connect follows the ring).
      platform::ServiceLineFor(*COMPORT, std::chrono::seconds(2));
      CALL.RESULT = ReadPortItem();
    }
    TestMidnightWindow();
    if (CALL.KEY.Is('\x1B')) {
      SendCommand("ATH1M0");
      platform::SleepSeconds(1);
      CALL.localSession = true;
      LogActivity(" Local-Sysop Logon");
      return SignOnThenBulletins();
    }
    if (CALL.KEY.Is('+')) {
      SendCommand("ATH1M0");
      platform::SleepSeconds(1);
      LogActivity(" Local-System Down");
      if (SCREEN) SCREEN->Clear();
      EndRun(RunEnd::kExit);
    }
    for (const ConnectResult& result : kResults) {
      if (CALL.RESULT.find(result.code) == std::string::npos) continue;
      if (!result.conmsg) Restart();
      CALL.CONMSG = result.conmsg;
      CALL.BAUD = result.baud;
      CALL.presence = Presence::kRemote;
      CALL.RESULT = "";
      return Next(AnswerCall);
    }
    // The network's toss and scan: the one hook of the wait, which says
    // when it is due again.
    const std::chrono::milliseconds network = RunNetworkIfDue();
    // A change since the switch was looked at is looked at before any wait.
    if (lineSwitch.Watching() && lineSwitch.TakeChanges()) continue;
    const std::chrono::seconds look(std::min(SecondsToDataLook(), SecondsToMidnightWindow()));
    IdleWait(std::min<std::chrono::milliseconds>(look, network), lineSwitch.Descriptor());
  }
}

Step AnswerCall() {
  LogActivity(" ANSWER/", CALL.CONMSG);
  return SignOnThenBulletins();
}

}  // namespace bbs

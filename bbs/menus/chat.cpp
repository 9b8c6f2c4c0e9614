#include "bbs/menus/chat.h"

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/stop.h"
#include "bbs/menus/main_menu.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"

namespace bbs {

namespace {

inline constexpr int kRings = 20;
// The tone "l3fp8": a third of a whole note and an eighth-note rest at
// 120 quarter notes a minute.
inline constexpr int kToneMs = 667;
inline constexpr int kRestMs = 250;

// Sounds one ring on the console (its bell stands in for the speaker) and
// waits its length; true when a console key was pressed meanwhile.
bool RingOnce() {
  WriteLocal(kBEL);
  platform::Clock& clock = platform::TheClock();
  const auto end = clock.Now() + std::chrono::milliseconds(kToneMs + kRestMs);
  while (clock.Now() < end) {
    if (SCREEN && SCREEN->KeyWaiting()) {
      SCREEN->ReadKey();
      return true;
    }
    platform::WaitOnePoll(nullptr, SCREEN.get());
    StopCheck();
  }
  return false;
}

}  // namespace

Step PageSysop() {
  Show(" ");
  Show("Please Wait a moment for Sysop to Reply  !" + CALL.CR);
  if (CALL.PAGEON == "N") {
    Show(" ");
    Show("SORRY, Sysop Not Available today.........." + CALL.CR);
    return Next(MainMenu);
  }
  for (int ring = 0; ring < kRings; ++ring) {
    if (RingOnce()) return Next(Chat);
    if (CALL.ONLINE == "O") SendToPort(".");
  }
  Show(" ");
  Show("Sorry, SYSOP not available, try later,  or");
  Show("you may leave him a message in the PRIVATE");
  Show("Conference Area." + CALL.CR);
  if (SCREEN) SCREEN->WriteAt(25, 65, "CHAT REQUESTED");
  return Next(MainMenu);
}

Step Chat() {
  // A chat opened while the board waits for a call is a local session: the
  // line is kept busy and the missing carrier does not end it.
  if (CALL.ONLINE == "W" && CALL.LOCAL == 0) {
    WaitTxEmpty();
    SendToPort("ATH1M0" + kCR);
    CALL.LOCAL = 1;
    CALL.LO = platform::TimeText();
  }
  // F4 may have left a function in a page pause or a masked input; neither
  // belongs to the chat.
  CALL.PAUSE = "";
  CALL.ECHO = "";
  // The chat is with the caller: one opened during a take-over (F1) gives
  // him the call back.
  if (CALL.ONLINE.empty()) CALL.ONLINE = CALL.SAVMODE;
  ClrTheScreenAnReSetStatusBar();
  Show("Sysop ENTERING CHAT Mode...!" + CALL.CR);
  do {
    AskLine("", TextKind::kMessageLine);
  } while (CALL.REPLY.find("Bye.") == std::string::npos);
  LogActivity(" Chat Finished");
  return Next(MainMenu);
}

}  // namespace bbs

#include "bbs/kernel/output.h"

#include <optional>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "formats/items.h"
#include "formats/text_lines.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"

namespace bbs {

namespace {

inline constexpr int kAutoResumePolls = 6000;
inline constexpr int kPageLength = 24;
// What a shown line leaves in KEY for the listings that follow it.
inline constexpr platform::Key kStop = platform::Key::Typed('S');
inline constexpr platform::Key kNonStop = platform::Key::Typed('N');

// A key without waiting: a received byte first, else a console key.
platform::Key TakeKeyNoWait() {
  platform::Key key = TakeReceivedByte();
  if (!key.Any() && SCREEN) key = SCREEN->ReadKey();
  return key;
}

void AutoResume() {
  Show(" " + CALL.CR);
  Show("==============<<AUTO RESUME>>==============" + kBEL);
  CALL.KEY = kStop;
}

void PauseWait() {
  for (;;) {
    CarrierCheck();
    CALL.KEY = TakeKeyNoWait();
    TestMidnightWindow();
    if (!CALL.KEY.Any() && CALL.pausePolls < kAutoResumePolls + 1) ++CALL.pausePolls;
    if (CALL.pausePolls > kAutoResumePolls && !CALL.timersOff) {
      CALL.pauseAfterLine = false;
      CALL.KEY = {};
      AutoResume();
      return;
    }
    // Any key ends the pause, a console function key too.
    if (CALL.KEY.Any()) return;
    PollWait();
  }
}

// One line with its key check. Returns true when the key asks for
// non-stop, which shows one more (empty) line.
bool ShowOneLine() {
  CALL.pausePolls = 1;
  WriteLocal(CALL.localText.value_or(CALL.MSG) + kCR);
  CALL.localText.reset();
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(CALL.MSG + kCR);
  }
  CarrierCheck();
  CALL.KEY = TakeKeyNoWait();
  if (CALL.KEY.IsEitherCase('N')) return true;
  if (CALL.presence == Presence::kRemote && CALL.KEY.Is(' ')) {
    CALL.KEY = kStop;
    return false;
  }
  if (CALL.KEY.IsEitherCase('S') || CALL.KEY.IsEitherCase('Q')) {
    CALL.KEY = kStop;
    return false;
  }
  if (CALL.KEY.IsEitherCase('P')) PauseWait();
  if (CALL.pauseAfterLine) {
    if (CALL.presence == Presence::kRemote) {
      WaitTxEmpty();
      SendToPort(CALL.CR + std::string(kPagePrompt));
    } else {
      WriteLocal(std::string(kPagePrompt) + CALL.CR + kCR);
    }
    PauseWait();
  }
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(CALL.CR + kCR);
  }
  return false;
}

}  // namespace

void WriteLocal(std::string_view bytes) {
  if (SCREEN) SCREEN->Write(bytes);
}

void SendToPort(std::string_view bytes) {
  if (COMPORT) COMPORT->Write(bytes);
}

void WaitTxEmpty() {
  if (COMPORT) platform::WaitForTransmitter(*COMPORT);
}

void ShowMsg() {
  bool nonstop = false;
  // An "N" shows one more, empty, line with its own key check; a run of
  // "N" keys repeats that without deepening the stack.
  while (ShowOneLine()) {
    nonstop = true;
    CALL.MSG = "";
  }
  if (nonstop) CALL.KEY = kNonStop;
}

void ShowMsgTrimmed() {
  if (CALL.MSG.empty()) return;
  // For "AB  " erasing starts at 2. In an all-blank MSG npos + 1 wraps to 0, leaving an empty line
  // that is still shown.
  CALL.MSG.erase(CALL.MSG.find_last_not_of(' ') + 1);
  ShowMsg();
}

void Show(std::string_view text) {
  CALL.MSG = text;
  ShowMsg();
}

void ShowTrimmed(std::string_view text) {
  CALL.MSG = text;
  ShowMsgTrimmed();
}

void ShowSecret(std::string_view label, std::string_view secret) {
  std::size_t length = secret.find_last_not_of(' ') + 1;  // 0 for an empty or blank secret
  if (!CALL.localSession) CALL.localText = std::string(label) + std::string(length, '*');
  Show(std::string(label) + std::string(secret));
}

void ShowFile(const std::string& dosPath, std::string (*lineFilter)(std::string_view)) {
  CALL.DF = dosPath;
  ShowTextFile(lineFilter);
}

void ShowTextFile(std::string (*lineFilter)(std::string_view)) {
  CALL.MSG = "";
  CALL.pauseAfterLine = false;
  int lineCount = 0;
  bool pausing = true;  // until the caller asks for non-stop
  std::optional<std::string> bytes = ReadTextFile(CALL.DF);
  std::vector<std::string> lines;
  if (bytes) lines = formats::SplitScreenLines(*bytes);
  // A missing or empty file shows as one empty line.
  if (lines.empty()) lines.emplace_back();
  for (const std::string& line : lines) {
    ++lineCount;
    if (lineCount > kPageLength - 1) CALL.pauseAfterLine = pausing;
    CALL.MSG = lineFilter ? lineFilter(line) : line;
    ShowMsg();
    CALL.pauseAfterLine = false;
    if (lineCount > kPageLength - 1) lineCount = 0;
    if (CALL.KEY.IsEitherCase('S')) {
      Show(" ");
      return;
    }
    if (CALL.KEY.IsEitherCase('N')) pausing = false;
  }
}

void ClrTheScreenAnReSetStatusBar() {
  if (!SCREEN) return;
  SCREEN->Clear();
  const std::string bar = "\xB3";
  SCREEN->WriteAt(25, 1, "Sec =" + formats::NumberText(USER.USL) + " " + bar + "  Log on : " + CALL.LO +
                             "  " + bar + "  " + USER.UNM);
  if (CALL.pagingOn) SCREEN->WriteAt(25, 60, bar + " CHAT Mode Enabled");
  if (!CALL.pagingOn) SCREEN->WriteAt(25, 60, bar + " CHAT Mode Disabled");
  SCREEN->MoveCursor(1, 1);
}

void ShowRandomJoke() {
  // Slot 0 is unused: four entries give count 3, and an empty table gives -1 and an empty line.
  int count = static_cast<int>(CALL.JOKE.size()) - 1;
  int pick = count >= 1 ? platform::RandomUpTo(count) : 0;
  Show(" " + CALL.CR);
  Show(pick >= 1 ? CALL.JOKE[pick] : "");
}

}  // namespace bbs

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


// A key without waiting: a received byte first, else a console key.
std::string TakeKeyNoWait() {
  std::string key = TakeReceivedByte();
  if (key.empty() && SCREEN) key = SCREEN->ReadKey();
  return key;
}

void AutoResume() {
  Show(" " + CALL.CR);
  Show("==============<<AUTO RESUME>>==============" + kBEL);
  CALL.KEY = "S";
}

void PauseWait() {
  for (;;) {
    CarrierCheck();
    CALL.KEY = TakeKeyNoWait();
    TestMidnightWindow();
    if (CALL.KEY.empty() && CALL.pausePolls < kAutoResumePolls + 1) ++CALL.pausePolls;
    if (CALL.pausePolls > kAutoResumePolls && CALL.TIMEROFF == 0) {
      CALL.PAUSE = "";
      CALL.KEY = "";
      AutoResume();
      return;
    }
    if (!CALL.KEY.empty()) return;
    PollWait();
  }
}

// One line with its key check. Returns true when the key asks for
// non-stop, which shows one more (empty) line.
bool ShowOneLine() {
  CALL.pausePolls = 1;
  WriteLocal(CALL.localText.value_or(CALL.MSG) + kCR);
  CALL.localText.reset();
  if (CALL.ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(CALL.MSG + kCR);
  }
  CarrierCheck();
  CALL.KEY = TakeKeyNoWait();
  if (CALL.KEY == "N" || CALL.KEY == "n") return true;
  if (CALL.ONLINE == "O" && CALL.KEY == " ") {
    CALL.KEY = "S";
    return false;
  }
  if (CALL.KEY == "S" || CALL.KEY == "s" || CALL.KEY == "Q" || CALL.KEY == "q") {
    CALL.KEY = "S";
    return false;
  }
  if (CALL.KEY == "P" || CALL.KEY == "p") PauseWait();
  if (CALL.PAUSE == "P") {
    if (CALL.ONLINE == "O") {
      WaitTxEmpty();
      SendToPort(CALL.CR + std::string(kPagePrompt));
    } else {
      WriteLocal(std::string(kPagePrompt) + CALL.CR + kCR);
    }
    PauseWait();
  }
  if (CALL.ONLINE == "O") {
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
  if (nonstop) CALL.KEY = "N";
}

void ShowMsgTrimmed() {
  if (CALL.MSG.empty()) return;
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
  if (CALL.LOCAL == 0) CALL.localText = std::string(label) + std::string(length, '*');
  Show(std::string(label) + std::string(secret));
}

void ShowFile(const std::string& dosPath, std::string (*lineFilter)(std::string_view)) {
  CALL.DF = dosPath;
  ShowTextFile(lineFilter);
}

void ShowTextFile(std::string (*lineFilter)(std::string_view)) {
  CALL.MSG = "";
  CALL.PAUSE = "";
  int lineCount = 0;
  std::string pageMode = "P";
  std::optional<std::string> bytes = ReadTextFile(CALL.DF);
  std::vector<std::string> lines;
  if (bytes) lines = formats::SplitScreenLines(*bytes);
  // A missing or empty file shows as one empty line.
  if (lines.empty()) lines.emplace_back();
  for (const std::string& line : lines) {
    ++lineCount;
    if (lineCount > kPageLength - 1) CALL.PAUSE = pageMode;
    CALL.MSG = lineFilter ? lineFilter(line) : line;
    ShowMsg();
    CALL.PAUSE = "";
    if (lineCount > kPageLength - 1) lineCount = 0;
    if (CALL.KEY == "S" || CALL.KEY == "s") {
      Show(" ");
      return;
    }
    if (CALL.KEY == "N" || CALL.KEY == "n") pageMode = "X";
  }
}

void ClrTheScreenAnReSetStatusBar() {
  if (!SCREEN) return;
  SCREEN->Clear();
  const std::string bar = "\xB3";
  SCREEN->WriteAt(25, 1, "Sec =" + formats::NumberText(USER.USL) + " " + bar + "  Log on : " + CALL.LO +
                             "  " + bar + "  " + USER.UNM);
  if (CALL.PAGEON == "Y") SCREEN->WriteAt(25, 60, bar + " CHAT Mode Enabled");
  if (CALL.PAGEON == "N") SCREEN->WriteAt(25, 60, bar + " CHAT Mode Disabled");
  SCREEN->MoveCursor(1, 1);
}

void ShowRandomJoke() {
  int count = static_cast<int>(CALL.JOKE.size()) - 1;
  int pick = count >= 1 ? platform::RandomUpTo(count) : 0;
  Show(" " + CALL.CR);
  Show(pick >= 1 ? CALL.JOKE[pick] : "");
}

}  // namespace bbs

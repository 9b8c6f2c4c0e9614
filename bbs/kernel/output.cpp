#include "bbs/kernel/output.h"

#include <optional>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/timers.h"
#include "formats/items.h"
#include "formats/text_lines.h"
#include "platform/clock.h"
#include "platform/main_loop.h"

namespace bbs {

namespace {

inline constexpr int kAutoResumePolls = 6000;
inline constexpr int kPageLength = 24;

// Polls of the pause wait counted since the line was shown.
int pausePolls = 0;
// What the local screen shows in place of MSG, for a line with a secret.
std::optional<std::string> localText;

// A key without waiting: a received byte first, else a console key.
std::string TakeKeyNoWait() {
  std::string key = TakeReceivedByte();
  if (key.empty() && SCREEN) key = SCREEN->ReadKey();
  return key;
}

void AutoResume() {
  Show(" " + CR);
  Show("==============<<AUTO RESUME>>==============" + kBEL);
  KEY = "S";
}

void PauseWait() {
  for (;;) {
    CarrierCheck();
    KEY = TakeKeyNoWait();
    TestMidnightWindow();
    if (KEY.empty() && pausePolls < kAutoResumePolls + 1) ++pausePolls;
    if (pausePolls > kAutoResumePolls && TIMEROFF == 0) {
      PAUSE = "";
      KEY = "";
      AutoResume();
      return;
    }
    if (!KEY.empty()) return;
    PollWait();
  }
}

// One line with its key check. Returns true when the key asks for
// non-stop, which shows one more (empty) line.
bool ShowOneLine() {
  pausePolls = 1;
  WriteLocal(localText.value_or(MSG) + kCR);
  localText.reset();
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(MSG + kCR);
  }
  CarrierCheck();
  KEY = TakeKeyNoWait();
  if (KEY == "N" || KEY == "n") return true;
  if (ONLINE == "O" && KEY == " ") {
    KEY = "S";
    return false;
  }
  if (KEY == "S" || KEY == "s" || KEY == "Q" || KEY == "q") {
    KEY = "S";
    return false;
  }
  if (KEY == "P" || KEY == "p") PauseWait();
  if (PAUSE == "P") {
    if (ONLINE == "O") {
      WaitTxEmpty();
      SendToPort(CR + std::string(kPagePrompt));
    } else {
      WriteLocal(std::string(kPagePrompt) + CR + kCR);
    }
    PauseWait();
  }
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(CR + kCR);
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
    MSG = "";
  }
  if (nonstop) KEY = "N";
}

void ShowMsgTrimmed() {
  if (MSG.empty()) return;
  MSG.erase(MSG.find_last_not_of(' ') + 1);
  ShowMsg();
}

void Show(std::string_view text) {
  MSG = text;
  ShowMsg();
}

void ShowTrimmed(std::string_view text) {
  MSG = text;
  ShowMsgTrimmed();
}

void ShowSecret(std::string_view label, std::string_view secret) {
  std::size_t length = secret.find_last_not_of(' ') + 1;  // 0 for an empty or blank secret
  if (LOCAL == 0) localText = std::string(label) + std::string(length, '*');
  Show(std::string(label) + std::string(secret));
}

void ShowFile(const std::string& dosPath, std::string (*lineFilter)(std::string_view)) {
  DF = dosPath;
  ShowTextFile(lineFilter);
}

void ShowTextFile(std::string (*lineFilter)(std::string_view)) {
  MSG = "";
  PAUSE = "";
  int lineCount = 0;
  std::string pageMode = "P";
  std::optional<std::string> bytes = ReadTextFile(DF);
  std::vector<std::string> lines;
  if (bytes) lines = formats::SplitScreenLines(*bytes);
  // A missing or empty file shows as one empty line.
  if (lines.empty()) lines.emplace_back();
  for (const std::string& line : lines) {
    ++lineCount;
    if (lineCount > kPageLength - 1) PAUSE = pageMode;
    MSG = lineFilter ? lineFilter(line) : line;
    ShowMsg();
    PAUSE = "";
    if (lineCount > kPageLength - 1) lineCount = 0;
    if (KEY == "S" || KEY == "s") {
      Show(" ");
      return;
    }
    if (KEY == "N" || KEY == "n") pageMode = "X";
  }
}

void ClrTheScreenAnReSetStatusBar() {
  if (!SCREEN) return;
  SCREEN->Clear();
  const std::string bar = "\xB3";
  SCREEN->WriteAt(25, 1, "Sec =" + formats::NumberText(USL) + " " + bar + "  Log on : " + LO +
                             "  " + bar + "  " + UNM);
  if (PAGEON == "Y") SCREEN->WriteAt(25, 60, bar + " CHAT Mode Enabled");
  if (PAGEON == "N") SCREEN->WriteAt(25, 60, bar + " CHAT Mode Disabled");
  SCREEN->MoveCursor(1, 1);
}

void ShowRandomJoke() {
  int count = static_cast<int>(JOKE.size()) - 1;
  int pick = count >= 1 ? platform::RandomUpTo(count) : 0;
  Show(" " + CR);
  Show(pick >= 1 ? JOKE[pick] : "");
}

}  // namespace bbs

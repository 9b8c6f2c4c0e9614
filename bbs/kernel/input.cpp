#include "bbs/kernel/input.h"

#include <deque>

#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/stop.h"
#include "bbs/kernel/timers.h"
#include "formats/caller_text.h"
#include "formats/items.h"
#include "platform/main_loop.h"

namespace bbs {

namespace {

inline constexpr int kTypedAheadConsoleKeys = 20;
inline constexpr int kIdleWaitMs = 250;
inline constexpr std::size_t kTabLimit = 72;
inline constexpr std::size_t kWrapSearchStart = 4;  // character position 5
const std::string kInputMark = "\xB2\x1D";         // block, cursor left
const std::string kCursorLeft = "\x1D";
const std::string kEraseRemote = "\b \b";

// Bytes taken from the line but not yet used (a result item read ahead).
std::string received;

void FillReceived() {
  if (!COMPORT) return;
  for (int byte; (byte = COMPORT->ReadByte()) >= 0;) received.push_back(static_cast<char>(byte));
}

void DropTypedAhead() {
  for (int i = 0; i < kTypedAheadConsoleKeys && SCREEN; ++i) SCREEN->ReadKey();
  DropReceivedBytes();
}

void PleaseRespond() {
  Show(" ");
  Show("Please Respond before -<<AUTO LOGOFF>>-" + kBEL);
  ++WARNS;
  if (WARNS > kWarningsBeforeLogoff - 1) JumpToGoodbye();
}

// One poll of a one-key question: a received byte, else a console key.
std::string PollOneKey() {
  CarrierCheck();
  std::string key = TakeReceivedByte();
  if (key.empty() && SCREEN) key = SCREEN->ReadKey();
  TestMidnightWindow();
  return key;
}

void FinishOneKeyReply() {
  if (REPLY == kCR) REPLY = "";
  UpperReply();
}

void LastWarning(int& polls) {
  Show(" ");
  Show("Logoff in 60 Seconds UNLESS Key Pressed !" + kBEL);
  DropTypedAhead();
  for (;;) {
    REPLY = PollOneKey();
    if (!REPLY.empty()) break;
    ++polls;
    if (polls > kOneKeyLogoffPolls && TIMEROFF == 0) JumpToGoodbye();
    PollWait();
  }
  FinishOneKeyReply();
}

void EchoLineEnd() {
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(EOL + kCR);
  }
  WriteLocal(" " + kCR);
}

// Erases the last echoed character on both screens.
void EraseLastEcho(const std::string& localErase) {
  WriteLocal(localErase);
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(kEraseRemote);
  }
}

}  // namespace

std::string TakeReceivedByte() {
  if (received.empty()) FillReceived();
  if (received.empty()) return "";
  std::string byte(1, received.front());
  received.erase(0, 1);
  return byte;
}

bool PortHasBytes() {
  if (received.empty()) FillReceived();
  return !received.empty();
}

void ForgetReceivedBytes() { received.clear(); }

void DropReceivedBytes() {
  FillReceived();
  received.clear();
}

std::string ReadPortItem() {
  FillReceived();
  formats::ItemReader reader(received);
  std::string item = reader.ReadText();
  received.erase(0, reader.Position());
  return item;
}

void PollWait() {
  platform::WaitOnePoll(COMPORT.get(), SCREEN.get());
  StopCheck();
  if (SCREEN && SCREEN->TakeHotKey()) JumpToHotKey();
}

void IdleWait() {
  platform::WaitOnePoll(COMPORT.get(), SCREEN.get(), kIdleWaitMs);
  StopCheck();
  if (SCREEN && SCREEN->TakeHotKey()) JumpToHotKey();
}

void UpperReply() {
  for (char& c : REPLY) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void LineInput(TextKind kind) {
  formats::MessageLineFilter filter;
  KEY = "";
  REPLY = "";
  WriteLocal(MSG + kInputMark);
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(MSG);
  }
  int polls = 1;
  bool carried = false;
  if (!CARRY.empty()) {
    // The word was typed into a line that may have held more than this
    // one may (a message line's colour): it keeps only what this line takes.
    KEY = kind == TextKind::kMessageLine ? formats::MessageLineText(CARRY) : formats::PrintableOnly(CARRY);
    CARRY = "";
    carried = !KEY.empty();
  }
  for (;;) {
    if (!carried) {
      CarrierCheck();
      if (ONLINE == "O") KEY = TakeReceivedByte();
      TestMidnightWindow();
      if (KEY.empty() && polls < kLinePollLimit + 1) {
        ++polls;
        if (polls > kLinePollLimit && TIMEROFF == 0) {
          PleaseRespond();
          KEY = kCR;
        }
      }
      if (KEY.empty() && SCREEN) KEY = SCREEN->ReadKey();
      if (KEY.empty()) {
        PollWait();
        continue;
      }
      // Backspace; DEL too, which is what today's terminals send for it.
      if (KEY == "\b" || KEY == "\x7F") {
        filter.Reset();
        // A colour sequence shows nothing: it goes whole, unseen.
        if (std::size_t colour = formats::TrailingColourLength(REPLY); colour > 0) {
          REPLY.resize(REPLY.size() - colour);
        } else if (!REPLY.empty()) {
          EraseLastEcho(" " + kCursorLeft + kCursorLeft + kInputMark);
          REPLY.pop_back();
        }
        KEY = "";
        continue;
      }
      if (KEY == kCR) {
        EchoLineEnd();
        return;
      }
      if (KEY == "\t" && REPLY.size() < kTabLimit) KEY = "    ";
      // A console function key (0 and its scan code) types nothing here.
      if (KEY.size() == 2 && KEY[0] == '\0') KEY = "";
      if (kind == TextKind::kMessageLine) {
        std::string kept;
        for (char c : KEY) kept += filter.Take(c);
        KEY = kept;
      } else {
        KEY = formats::PrintableOnly(KEY);
      }
      if (KEY.empty()) continue;
    }
    carried = false;
    REPLY += KEY;
    std::string echo = ECHO == "N" ? "*" : KEY;
    // "L" shows a secret to its owner on his side only: the local screen
    // masks it unless the owner is at the console.
    std::string localEcho = ECHO == "L" && LOCAL == 0 ? "*" : echo;
    WriteLocal(localEcho + kInputMark);
    if (ONLINE == "O") {
      WaitTxEmpty();
      SendToPort(echo);
    }
    if (REPLY.size() >= kLineLength) {
      // A word that colours have made longer than a line cannot go on to
      // the next line whole: it stays, as the one word of a line does.
      const bool oneWord = echo == " " || REPLY.find(' ', kWrapSearchStart) == std::string::npos;
      if (oneWord || REPLY.size() - REPLY.rfind(' ') - 1 >= kLineLength) {
        // A colour that runs a line of one word past its end starts the next line.
        if (REPLY.size() > kLineLength + 1 && !KEY.empty() && KEY[0] == '\x1B') {
          REPLY.resize(REPLY.size() - KEY.size());
          CARRY = KEY;
        }
        EchoLineEnd();
        return;
      }
      while (REPLY.back() != ' ') {
        CARRY.insert(CARRY.begin(), REPLY.back());
        EraseLastEcho(" " + kCursorLeft + kCursorLeft);
        REPLY.pop_back();
      }
      EchoLineEnd();
      return;
    }
    KEY = "";
  }
}

void LineInputUpper() {
  LineInput();
  UpperReply();
}

void GetOneKeyReply() {
  int polls = 0;
  // Keys typed before the prompt appeared are dropped; dropping them just
  // before it is sent keeps an answer that arrives the moment it is shown.
  DropTypedAhead();
  WriteLocal(MSG);
  if (ONLINE == "O") {
    WaitTxEmpty();
    SendToPort(MSG);
  }
  for (;;) {
    REPLY = PollOneKey();
    if (!REPLY.empty()) break;
    ++polls;
    if (polls > kOneKeyWarningPolls && TIMEROFF == 0) {
      LastWarning(polls);
      return;
    }
    PollWait();
  }
  FinishOneKeyReply();
}

void AskLine(std::string_view prompt, TextKind kind) {
  MSG = prompt;
  LineInput(kind);
}

void AskLineUpper(std::string_view prompt) {
  MSG = prompt;
  LineInputUpper();
}

void AskOneKey(std::string_view prompt) {
  MSG = prompt;
  GetOneKeyReply();
}

}  // namespace bbs

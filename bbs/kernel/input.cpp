#include "bbs/kernel/input.h"

#include <algorithm>
#include <deque>

#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/stop.h"
#include "bbs/kernel/timers.h"
#include "formats/caller_text.h"
#include "formats/items.h"
#include "platform/core/clock.h"
#include "platform/core/main_loop.h"
#include "platform/core/stop_signals.h"

namespace bbs {

namespace {

inline constexpr int kTypedAheadConsoleKeys = 20;
// The idle wait's shortest, and its length when no file can be watched.
inline constexpr std::chrono::milliseconds kIdleWaitMs{250};
inline constexpr std::size_t kTabLimit = 72;
inline constexpr std::size_t kWrapSearchStart = 4;  // character position 5
const std::string kInputMark = "\xB2\x1D";         // block, cursor left
const std::string kCursorLeft = "\x1D";
const std::string kEraseRemote = "\b \b";


void FillReceived() {
  if (!COMPORT) return;
  for (int byte; (byte = COMPORT->ReadByte()) >= 0;) CALL.received.push_back(static_cast<char>(byte));
}

void DropTypedAhead() {
  for (int i = 0; i < kTypedAheadConsoleKeys && SCREEN; ++i) SCREEN->ReadKey();
  DropReceivedBytes();
}

void PleaseRespond() {
  Show(" ");
  Show("Please Respond before -<<AUTO LOGOFF>>-" + kBEL);
  ++CALL.WARNS;
  if (CALL.WARNS > kWarningsBeforeLogoff - 1) JumpToGoodbye();
}

// One poll of a one-key question: a received byte, else a console key,
// as the answer holds it.
std::string PollOneKey() {
  CarrierCheck();
  platform::Key key = TakeReceivedByte();
  if (!key.Any() && SCREEN) key = SCREEN->ReadKey();
  TestMidnightWindow();
  return key.Bytes();
}

// A byte from the caller (during a call) or a key at the console is waiting.
bool InputWaiting() {
  return (CALL.presence == Presence::kRemote && PortHasBytes()) || (SCREEN && SCREEN->KeyWaiting());
}

void FinishOneKeyReply() {
  if (CALL.REPLY == kCR) CALL.REPLY = "";
  UpperReply();
}

void LastWarning(int& polls) {
  Show(" ");
  Show("Logoff in 60 Seconds UNLESS Key Pressed !" + kBEL);
  DropTypedAhead();
  for (;;) {
    CALL.REPLY = PollOneKey();
    if (!CALL.REPLY.empty()) break;
    ++polls;
    if (polls > kOneKeyLogoffPolls && !CALL.timersOff) JumpToGoodbye();
    PollWait();
  }
  FinishOneKeyReply();
}

void EchoLineEnd() {
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(CALL.EOL + kCR);
  }
  WriteLocal(" " + kCR);
}

// Erases the last echoed character on both screens.
void EraseLastEcho(const std::string& localErase) {
  WriteLocal(localErase);
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(kEraseRemote);
  }
}

}  // namespace

platform::Key TakeReceivedByte() {
  if (CALL.received.empty()) FillReceived();
  if (CALL.received.empty()) return {};
  const char byte = CALL.received.front();
  CALL.received.erase(0, 1);
  return platform::Key::Typed(byte);
}

bool PortHasBytes() {
  if (CALL.received.empty()) FillReceived();
  return !CALL.received.empty();
}


void DropReceivedBytes() {
  FillReceived();
  CALL.received.clear();
}

std::string ReadPortItem() {
  FillReceived();
  formats::ItemReader reader(CALL.received);
  std::string item = reader.ReadText();
  CALL.received.erase(0, reader.Position());
  return item;
}

void PollWait() {
  platform::WaitOnePoll(COMPORT.get(), SCREEN.get());
  StopCheck();
  if (SCREEN && SCREEN->TakeHotKey()) JumpToHotKey();
}

void IdleWait(std::chrono::milliseconds longest, int watchedFd) {
  // Bytes the board has already taken in from the line (the rest of a
  // result line read with the one before it) would wake no wait.
  if (CALL.received.empty()) {
    const int watched[] = {watchedFd, platform::StopDescriptor()};
    const bool watching = watchedFd >= 0;
    const auto length = watching ? std::max(longest, kIdleWaitMs) : kIdleWaitMs;
    platform::WaitUntil(COMPORT.get(), SCREEN.get(), platform::TheClock().Now() + length, watched);
  }
  StopCheck();
  if (SCREEN && SCREEN->TakeHotKey()) JumpToHotKey();
}

void UpperReply() {
  for (char& c : CALL.REPLY) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void LineInput(TextKind kind) {
  formats::MessageLineFilter filter;
  CALL.KEY = {};
  CALL.REPLY = "";
  WriteLocal(CALL.MSG + kInputMark);
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(CALL.MSG);
  }
  int polls = 1;
  // What the key just taken types into the line (the word carried from the
  // line before goes first).
  std::string typed;
  if (!CALL.CARRY.empty()) {
    // The word was typed into a line that may have held more than this
    // one may (a message line's colour): it keeps only what this line takes.
    typed =
        kind == TextKind::kMessageLine ? formats::MessageLineText(CALL.CARRY) : formats::PrintableOnly(CALL.CARRY);
    CALL.CARRY = "";
  }
  for (;;) {
    if (typed.empty()) {
      CALL.KEY = {};
      CarrierCheck();
      if (CALL.presence == Presence::kRemote) CALL.KEY = TakeReceivedByte();
      TestMidnightWindow();
      const bool counted = !CALL.KEY.Any() && polls < kLinePollLimit + 1;
      if (counted) {
        ++polls;
        if (polls > kLinePollLimit && !CALL.timersOff) {
          PleaseRespond();
          CALL.KEY = platform::Key::Typed('\r');
        }
      }
      if (!CALL.KEY.Any() && SCREEN) CALL.KEY = SCREEN->ReadKey();
      if (!CALL.KEY.Any()) {
        PollWait();
        // A wait that a key cut short was no idle poll: typing fast is not idling.
        if (counted && InputWaiting()) --polls;
        continue;
      }
      // Backspace; DEL too, which is what today's terminals send for it.
      if (CALL.KEY.Is('\b') || CALL.KEY.Is('\x7F')) {
        filter.Reset();
        // A colour sequence shows nothing: it goes whole, unseen.
        if (std::size_t colour = formats::TrailingColourLength(CALL.REPLY); colour > 0) {
          CALL.REPLY.resize(CALL.REPLY.size() - colour);
        } else if (!CALL.REPLY.empty()) {
          EraseLastEcho(" " + kCursorLeft + kCursorLeft + kInputMark);
          CALL.REPLY.pop_back();
        }
        continue;
      }
      if (CALL.KEY.Is('\r')) {
        EchoLineEnd();
        return;
      }
      if (CALL.KEY.Is('\t') && CALL.REPLY.size() < kTabLimit) {
        typed = "    ";
      } else if (!CALL.KEY.IsFunction()) {  // a console function key types nothing here
        typed = CALL.KEY.Bytes();
      }
      if (kind == TextKind::kMessageLine) {
        std::string kept;
        for (char c : typed) kept += filter.Take(c);
        typed = kept;
      } else {
        typed = formats::PrintableOnly(typed);
      }
      if (typed.empty()) continue;
    }
    CALL.REPLY += typed;
    std::string echo = CALL.echo == Echo::kStars ? "*" : typed;
    // "L" shows a secret to its owner on his side only: the local screen
    // masks it unless the owner is at the console.
    std::string localEcho = CALL.echo == Echo::kStarsLocally && !CALL.localSession ? "*" : echo;
    WriteLocal(localEcho + kInputMark);
    if (CALL.presence == Presence::kRemote) {
      WaitTxEmpty();
      SendToPort(echo);
    }
    if (CALL.REPLY.size() >= kLineLength) {
      // A word that colours have made longer than a line cannot go on to
      // the next line whole: it stays, as the one word of a line does.
      const bool oneWord = echo == " " || CALL.REPLY.find(' ', kWrapSearchStart) == std::string::npos;
      if (oneWord || CALL.REPLY.size() - CALL.REPLY.rfind(' ') - 1 >= kLineLength) {
        // A colour that runs a line of one word past its end starts the next line.
        if (CALL.REPLY.size() > kLineLength + 1 && typed[0] == '\x1B') {
          CALL.REPLY.resize(CALL.REPLY.size() - typed.size());
          CALL.CARRY = typed;
        }
        EchoLineEnd();
        return;
      }
      while (CALL.REPLY.back() != ' ') {
        CALL.CARRY.insert(CALL.CARRY.begin(), CALL.REPLY.back());
        EraseLastEcho(" " + kCursorLeft + kCursorLeft);
        CALL.REPLY.pop_back();
      }
      EchoLineEnd();
      return;
    }
    typed.clear();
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
  WriteLocal(CALL.MSG);
  if (CALL.presence == Presence::kRemote) {
    WaitTxEmpty();
    SendToPort(CALL.MSG);
  }
  for (;;) {
    CALL.REPLY = PollOneKey();
    if (!CALL.REPLY.empty()) break;
    ++polls;
    if (polls > kOneKeyWarningPolls && !CALL.timersOff) {
      LastWarning(polls);
      return;
    }
    PollWait();
  }
  FinishOneKeyReply();
}

void AskLine(std::string_view prompt, TextKind kind) {
  CALL.MSG = prompt;
  LineInput(kind);
}

void AskLineUpper(std::string_view prompt) {
  CALL.MSG = prompt;
  LineInputUpper();
}

void AskOneKey(std::string_view prompt) {
  CALL.MSG = prompt;
  GetOneKeyReply();
}

}  // namespace bbs

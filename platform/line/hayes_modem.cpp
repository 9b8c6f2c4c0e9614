#include "platform/line/hayes_modem.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

constexpr char kCommandEnd = '\r';
constexpr char kBackspace = 8;
// A real modem's command buffer is about this long; longer lines are refused.
constexpr std::size_t kMaxCommandLine = 255;

struct ConnectResult {
  long baud;
  const char* code;
  const char* words;
};
// Hayes result codes for each port speed, slowest first.
constexpr ConnectResult kConnectResults[] = {
    {300, "1", "CONNECT"},        {1200, "5", "CONNECT 1200"},
    {2400, "10", "CONNECT 2400"}, {4800, "11", "CONNECT 4800"},
    {9600, "12", "CONNECT 9600"},
};

// The result for the fastest listed speed the port reaches (300 below all).
const ConnectResult& ConnectFor(long baud) {
  const ConnectResult* chosen = &kConnectResults[0];
  for (const auto& result : kConnectResults) {
    if (result.baud <= baud) chosen = &result;
  }
  return *chosen;
}

// Reads the decimal number at `pos` (none: 0), moving past it.
int ReadNumber(std::string_view text, std::size_t& pos) {
  long value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    if (value < 100000) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return static_cast<int>(value);
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

HayesModem::HayesModem(long portBaud) : portBaud_(portBaud) { RestoreDefaults(); }

void HayesModem::RestoreDefaults() {
  echo_ = true;
  verbose_ = true;
  quiet_ = false;
  followCarrier_ = true;
  registers_.fill(0);
  registers_[2] = 43;   // escape character "+"
  registers_[3] = 13;   // end of command line
  registers_[4] = 10;   // line feed
  registers_[5] = 8;    // backspace
  registers_[6] = 2;    // seconds before blind dialling
  registers_[7] = 50;   // seconds to wait for a carrier
  registers_[8] = 2;    // comma pause
  registers_[9] = 6;    // carrier detect response time
  registers_[10] = 14;  // carrier loss delay
  registers_[12] = 50;  // escape guard time
  registers_[1] = rings_;
}

void HayesModem::AdvanceTo(Millis now) {
  if (now > now_) now_ = now;
  while (call_ == Call::kRinging && nextRing_ <= now_) {
    const int answerOn = registers_[0];
    if (answerOn > 0 && rings_ >= answerOn) {
      Connect();
    } else {
      Ring();
      nextRing_ += kRingInterval;
    }
  }
}

void HayesModem::BoardWrite(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (call_ == Call::kOnline) {
      // No escape sequence: during a call every byte is the caller's.
      forCaller_.append(bytes.substr(i));
      return;
    }
    CommandByte(bytes[i]);
  }
}

void HayesModem::CommandByte(char byte) {
  if (echo_) forBoard_.push_back(byte);
  if (byte == kCommandEnd) {
    std::string line;
    line.swap(commandLine_);
    const bool overflow = commandOverflow_;
    commandOverflow_ = false;
    if (overflow) {
      Report(Result::kError);
    } else {
      ExecuteCommandLine(line);
    }
    return;
  }
  if (byte == kBackspace) {
    if (!commandLine_.empty()) commandLine_.pop_back();
    return;
  }
  if (byte == '\n') return;
  if (commandLine_.size() < kMaxCommandLine) {
    commandLine_.push_back(byte);
  } else {
    commandOverflow_ = true;
  }
}

void HayesModem::ExecuteCommandLine(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && line[start] == ' ') ++start;
  // Text that is not a command line (no "AT" in front) is ignored, as a
  // modem in command mode ignores it.
  if (line.size() < start + 2 || Upper(line[start]) != 'A' || Upper(line[start + 1]) != 'T') {
    return;
  }
  Report(ExecuteCommands(std::string_view(line).substr(start + 2)));
}

HayesModem::Result HayesModem::ExecuteCommands(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char command = Upper(text[pos++]);
    switch (command) {
      case 'Z':
        // On hook with the stored profile; the rest of the line is not read.
        offHook_ = false;
        RestoreDefaults();
        return Result::kOk;
      case 'A':
        if (call_ == Call::kRinging) {
          Connect();
          return Result::kNone;
        }
        offHook_ = false;
        return Result::kNoCarrier;
      case 'D':
        // There is no telephone line to dial out on.
        offHook_ = false;
        return Result::kNoCarrier;
      case 'H': {
        const int hook = ReadNumber(text, pos);
        if (hook > 1) return Result::kError;
        offHook_ = hook == 1;
        if (offHook_ && call_ == Call::kRinging) RefuseRingingCaller();
        break;
      }
      case 'E':
      case 'V':
      case 'Q': {
        const int value = ReadNumber(text, pos);
        if (value > 1) return Result::kError;
        bool& flag = command == 'E' ? echo_ : command == 'V' ? verbose_ : quiet_;
        flag = value == 1;
        break;
      }
      case 'S': {
        const int reg = ReadNumber(text, pos);
        if (reg > 255) return Result::kError;
        if (pos < text.size() && text[pos] == '=') {
          ++pos;
          const int value = ReadNumber(text, pos);
          if (value > 255) return Result::kError;
          registers_[reg] = value;
        } else if (pos < text.size() && text[pos] == '?') {
          ++pos;
          char shown[8];
          std::snprintf(shown, sizeof shown, "%03d", registers_[reg]);
          forBoard_ += verbose_ ? "\r\n" : "";
          forBoard_ += shown;
          forBoard_ += "\r\n";
        }
        break;
      }
      case '&': {
        if (pos >= text.size()) return Result::kError;
        const char extended = Upper(text[pos++]);
        const int value = ReadNumber(text, pos);
        if (extended == 'C') followCarrier_ = value != 0;
        if (extended == 'F') RestoreDefaults();
        // &D (data-terminal-ready) and the others are accepted; dropping
        // data-terminal-ready always hangs up here, see PortClosed.
        break;
      }
      case '+':
        // Extended commands run to the end of the line; accepted.
        return Result::kOk;
      case '\\':
      case '%':
        if (pos < text.size()) ++pos;
        ReadNumber(text, pos);
        break;
      default:
        // Every other command (M, L, X, O, B, ...) is accepted with its value;
        // spaces and stray characters are skipped.
        if (std::isalpha(static_cast<unsigned char>(command))) ReadNumber(text, pos);
        break;
    }
  }
  return Result::kOk;
}

void HayesModem::PortClosed() {
  // The modem lives only as long as the port: with data-terminal-ready gone
  // nobody could serve the call, so it is hung up whatever &D says.
  if (call_ == Call::kOnline) {
    forCaller_ += kHangUpText;
    hangUp_ = true;
  } else if (call_ == Call::kRinging) {
    forCaller_ += kBusyText;
    hangUp_ = true;
  }
  call_ = Call::kNone;
  rings_ = 0;
}

HayesModem::Verdict HayesModem::IncomingConnection() {
  if (offHook_ || call_ != Call::kNone) return Verdict::kBusy;
  call_ = Call::kRinging;
  rings_ = 0;
  nextRing_ = now_;
  AdvanceTo(now_);
  return Verdict::kRing;
}

void HayesModem::CallerData(std::string_view bytes) {
  if (call_ == Call::kOnline) forBoard_.append(bytes);
}

void HayesModem::CallerClosed() {
  const bool wasOnline = call_ == Call::kOnline;
  call_ = Call::kNone;
  rings_ = 0;
  registers_[1] = 0;
  offHook_ = false;
  // A caller who gives up while it rings leaves no result, as on a telephone.
  if (wasOnline) Report(Result::kNoCarrier);
}

void HayesModem::RefuseRingingCaller() {
  forCaller_ += kBusyText;
  hangUp_ = true;
  call_ = Call::kNone;
  rings_ = 0;
  registers_[1] = 0;
}

void HayesModem::Ring() {
  ++rings_;
  registers_[1] = rings_ > 255 ? 255 : rings_;
  Report(Result::kRing);
}

void HayesModem::Connect() {
  call_ = Call::kOnline;
  rings_ = 0;
  registers_[1] = 0;
  offHook_ = false;
  Report(Result::kConnect);
}

void HayesModem::Report(Result result) {
  if (result == Result::kNone || quiet_) return;
  std::string code;
  std::string words;
  switch (result) {
    case Result::kOk: code = "0"; words = "OK"; break;
    case Result::kRing: code = "2"; words = "RING"; break;
    case Result::kNoCarrier: code = "3"; words = "NO CARRIER"; break;
    case Result::kError: code = "4"; words = "ERROR"; break;
    case Result::kConnect: {
      const ConnectResult& connect = ConnectFor(portBaud_);
      code = connect.code;
      words = connect.words;
      break;
    }
    case Result::kNone: return;
  }
  if (verbose_) {
    forBoard_ += "\r\n" + words + "\r\n";
  } else {
    forBoard_ += code + "\r";
  }
}

std::string HayesModem::TakeForBoard() { return std::exchange(forBoard_, {}); }
std::string HayesModem::TakeForCaller() { return std::exchange(forCaller_, {}); }
bool HayesModem::TakeHangUp() { return std::exchange(hangUp_, false); }

}  // namespace platform

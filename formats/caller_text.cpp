#include "formats/caller_text.h"

#include "formats/text_lines.h"

namespace formats {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kBel = '\x07';

bool IsColourParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }
// Longer than any real colour ("\x1B[0;1;5;7;37;44m" is 17): a longer one
// is dropped, so that a colour always fits in the word that word wrap
// carries to the next line, and a held sequence stays small.
constexpr std::size_t kLongestColour = 24;

}  // namespace

bool IsPrintable(unsigned char byte) { return (byte >= 32 && byte <= 126) || (byte >= 128 && byte <= 254); }

std::string PrintableOnly(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (IsPrintable(static_cast<unsigned char>(c))) kept += c;
  }
  return kept;
}

std::string LogText(std::string_view text) { return PrintableOnly(AsOneLine(text)); }

// The states follow ECMA-48: ESC, then intermediates (0x20-0x2F) and a
// final byte; CSI ("ESC [") with parameters, intermediates and a final
// byte 0x40-0x7E; the strings (OSC "]", DCS "P", SOS "X", PM "^", APC "_")
// up to BEL or ST ("ESC \"), whose text is dropped with them.
std::string MessageLineFilter::Take(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  switch (state_) {
    case State::kText:
      if (byte == kEsc) {
        state_ = State::kEscape;
        held_.assign(1, byte);
        return {};
      }
      return IsPrintable(c) ? std::string(1, byte) : std::string();
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
        held_ += byte;
        colour_ = true;
      } else if (byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_') {
        state_ = State::kString;
      } else if (byte == kEsc) {
        held_.assign(1, byte);  // a new sequence starts over
      } else if (c >= 0x20 && c <= 0x2F) {
        state_ = State::kEscapeIntermediate;
      } else {
        Reset();  // a final byte (or a stray control) ends the sequence
      }
      return {};
    case State::kEscapeIntermediate:
      if (byte == kEsc) {
        state_ = State::kEscape;
        held_.assign(1, byte);
      } else if (!(c >= 0x20 && c <= 0x2F)) {
        Reset();
      }
      return {};
    case State::kCsi:
      if (c >= 0x40 && c <= 0x7E) {
        std::string sequence = held_ + byte;
        const bool colour = colour_ && byte == 'm';
        Reset();
        return colour ? sequence : std::string();
      }
      if (byte == kEsc) {
        state_ = State::kEscape;
        held_.assign(1, byte);
        return {};
      }
      if (c >= 0x20 && c <= 0x3F) {
        colour_ = colour_ && IsColourParameter(byte) && held_.size() + 1 < kLongestColour;
        if (colour_) held_ += byte;
        return {};
      }
      // A control byte inside a CSI is dropped; the sequence goes on.
      return {};
    case State::kString:
      if (byte == kBel) {
        Reset();
      } else if (byte == kEsc) {
        state_ = State::kStringEscape;
      }
      return {};
    case State::kStringEscape:
      // ST ends the string; any other ESC pair belongs to the string.
      if (byte == '\\') {
        Reset();
      } else if (byte != kEsc) {
        state_ = State::kString;
      }
      return {};
  }
  return {};
}

void MessageLineFilter::Reset() {
  state_ = State::kText;
  held_.clear();
  colour_ = true;
}

std::string MessageLineText(std::string_view line) {
  MessageLineFilter filter;
  std::string kept;
  for (char c : line) kept += filter.Take(c);
  return kept;
}

std::size_t TrailingColourLength(std::string_view line) {
  if (line.empty() || line.back() != 'm') return 0;
  std::size_t start = line.rfind("\x1B[");
  if (start == std::string_view::npos) return 0;
  for (std::size_t i = start + 2; i + 1 < line.size(); ++i) {
    if (!IsColourParameter(line[i])) return 0;
  }
  return line.size() - start;
}

}  // namespace formats

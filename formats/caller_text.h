// What a caller's typed text may carry to another person's screen or into
// a log: printable code page 437 characters, and in a message line colour
// (SGR) as well. Nothing a caller types can make a terminal answer,
// retitle, clear or reprogram itself.
#pragma once

#include <string>
#include <string_view>

namespace formats {

// ASCII 32-126 and code page 437 128-254.
bool IsPrintable(unsigned char byte);
// The text with every other byte dropped (names, subjects, one-line answers).
std::string PrintableOnly(std::string_view text);
// A log's part: CR, LF and Ctrl-Z become spaces (an event stays one line
// and keeps its words apart), every other unprintable byte is dropped.
std::string LogText(std::string_view text);

// Filters a message line as it is typed, one byte at a time: printable
// bytes pass, a colour sequence (ESC "[" digits and semicolons "m") passes
// whole once complete, every other control byte and escape sequence is
// dropped. Bytes of a sequence not yet complete are held back.
class MessageLineFilter {
 public:
  // The bytes to keep now (none while a sequence is held).
  std::string Take(char byte);
  // Drops a sequence still held (the line ended or was edited).
  void Reset();

 private:
  enum class State { kText, kEscape, kEscapeIntermediate, kCsi, kString, kStringEscape };
  State state_ = State::kText;
  std::string held_;  // the colour sequence so far
  bool colour_ = true;  // the CSI held so far can still be a colour
};

// A whole stored or typed message line through the same filter; a
// sequence cut off by the line's end is dropped.
std::string MessageLineText(std::string_view line);
// Bytes at the end of `line` that form one whole colour sequence (0 when
// it does not end in one): a backspace takes such a sequence whole.
std::size_t TrailingColourLength(std::string_view line);

}  // namespace formats

// Code page 437 for a caller whose terminal speaks UTF-8: the board's bytes
// become the Unicode glyphs the PC shows for them, and what the caller
// types comes back as code page 437. The board, its files and its logs stay
// in code page 437; only the call's bytes change.
#pragma once

#include <string>
#include <string_view>

#include "platform/line/transport.h"

namespace platform {

class Utf8Translation : public CharacterTranslation {
 public:
  // Bytes 128-255 become their glyphs; the ASCII range, control bytes and
  // DEL (the board's and ANSI's controls) pass as they are.
  std::string ToCaller(std::string_view boardBytes) override;
  // UTF-8 from the caller: ASCII passes, a character of code page 437's
  // upper half becomes its byte, anything else (a character the code page
  // lacks, a glyph of a control byte, a malformed sequence) becomes '?'.
  // A sequence cut between two reads is completed by the next one.
  std::string FromCaller(std::string_view callerBytes) override;

 private:
  void Finish(std::string& out);

  char32_t pending_ = 0;       // the character being assembled
  int need_ = 0;               // continuation bytes still to come
  int length_ = 0;             // length of the sequence being assembled
};

// Whether a terminal type a caller's client names (rlogin's "xterm-256color")
// belongs to a terminal that speaks UTF-8: the types of today's Unix
// terminals and any naming UTF-8; not those of the PC's terminal programs
// ("ansi", "ansi-bbs", "pcansi", "syncterm"), nor unknown ones.
bool TerminalSpeaksUtf8(std::string_view terminalType);

}  // namespace platform

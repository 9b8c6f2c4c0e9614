// The plain keyboard and screen of a console program run from the shell:
// lines typed and ended with Enter, single keys taken without Enter and
// without echo, a screen clear and the beep. When the input is not a
// terminal (a here-document, a pipe) a single key is the first character of
// the next line, so a whole dialogue can be answered from a script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class LineTerminal {
 public:
  explicit LineTerminal(int inputFd = 0, int outputFd = 1);
  LineTerminal(const LineTerminal&) = delete;
  LineTerminal& operator=(const LineTerminal&) = delete;

  bool InputIsTerminal() const { return inputIsTerminal_; }

  // Shows the bytes as they are ("\n" ends a line).
  void Write(std::string_view text);
  // Clears the screen of a terminal; output that is no terminal gets nothing.
  void Clear();
  // Sounds the bell (BEL).
  void Beep();

  // The next typed line without its line end; nullopt at the end of the
  // input. When the input is no terminal, the Enter that a terminal would
  // echo is shown as a line end.
  std::optional<std::string> ReadLine();
  // Shows the prompt and takes the next key, without Enter and without
  // echo; for input that is no terminal, the first character of the next
  // line ('\r' for an empty line). nullopt at the end of the input. The
  // prompt appears once the keyboard is raw, so that a key pressed the
  // moment it shows is not echoed either.
  std::optional<char> ReadKey(std::string_view prompt = {});

 private:
  bool FillBuffer();
  std::optional<std::string> TakeLine();
  std::optional<char> ReadRawKey(std::string_view prompt);

  int in_;
  int out_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool ended_ = false;
  std::string pending_;
};

}  // namespace platform

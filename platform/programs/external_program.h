// The programs the board hands over to (the transfer driver, the door, the
// sysop's shell). Each is started directly with the words of its command
// line as arguments, never through a shell, so nothing a caller typed into
// the line is interpreted; the board waits until it ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Line;

// The words of a command line: split on spaces, a run of spaces counting as one.
std::vector<std::string> CommandWords(std::string_view commandLine);

// The program a command word names: looked for along PATH, then (with
// `searchCurrentDirectory`) in the current directory. In each directory
// the exact name counts first, else one that differs only in case, as DOS
// finds DSZ for "dsz". Only executable plain files count. PATH comes first
// so that a file in a transfer directory can never stand in for the
// sysop's program.
std::optional<std::string> FindProgram(std::string_view word, bool searchCurrentDirectory);

enum class ProgramEnd {
  kEnded,        // it ran and ended; its exit status is not read
  kNotFound,     // no such program (or it could not be started): nothing ran
  kCarrierLost,  // the caller hung up meanwhile, and the program was hung up
};

// Runs a program that talks to the caller itself: its standard input and
// output are a terminal in raw mode, the serial device itself or, on the
// built-in modem, a pseudo-terminal relayed to the call for as long as it
// runs. It leads a session of its own. A lost carrier hangs it up (SIGHUP
// to its process group); the board's other callers still get BUSY.
ProgramEnd RunOnLine(std::string_view commandLine, Line& line, bool searchCurrentDirectory = true);

// Runs a program on the board's own terminal (the console is to be
// suspended around it); headless, its standard input is /dev/null. Nothing
// of it reaches the caller. `line` (when given) is kept serviced meanwhile,
// so other callers get BUSY; the caller on it waits.
ProgramEnd RunOnConsole(std::string_view commandLine, bool headless, Line* line,
                        bool searchCurrentDirectory = true);

}  // namespace platform

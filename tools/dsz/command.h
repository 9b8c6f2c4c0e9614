// The driver's command lines, as the board writes them, turned into the
// lrzsz program that carries each out:
//
//     DSZ sx DIR\NAME                 XMODEM send
//     DSZ sb -k DIR\NAME NAME ...     YMODEM batch send (1K blocks)
//     DSZ sz DIR\NAME NAME ...        ZMODEM send
//     DSZ ha on  rc -y DIR\NAME       XMODEM-CRC receive
//     DSZ ha bo rb DIR                YMODEM batch receive
//     DSZ rz -r DIR                   ZMODEM receive
//
// Every receiver works in a folder of its own (receiving_folder.h), so the
// receivers' options (-y overwrite, -r resume, -+ append) and the sender's
// find no file there to change: an upload never changes a file that is in
// the transfer directory, and an XMODEM upload of a taken name is refused.
//
// Every path must lie in the current directory, the transfer directory:
// "\" between directory and name, any case, no link leading out of it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace dsz {

// A command line the driver will not carry out, with the reason.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Plan {
  std::vector<std::string> program;  // lrzsz's words, the program's name first
  std::string handshake;             // the last "ha" mode given, "" for none
  bool receiving = false;
  // The sender names the files (YMODEM batch, ZMODEM), not the board.
  bool senderNames = false;
  // The receiver skips a name it finds taken before its data comes
  // (ZMODEM; lrzsz's YMODEM receiver ends the whole batch there instead).
  bool marksTaken = false;
};

// Throws Refused. Looks at the current directory for the names' files.
Plan PlanCommand(const std::vector<std::string>& words);

}  // namespace dsz

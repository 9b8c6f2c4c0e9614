// The driver's command lines, as the board writes them, turned into the
// lrzsz program that carries each out:
//
//     DSZ sx DIR\NAME                 XMODEM send
//     DSZ sb -k DIR\NAME NAME ...     YMODEM batch send (1K blocks)
//     DSZ sz DIR\NAME NAME ...        ZMODEM send
//     DSZ ha on  rc -y DIR\NAME       XMODEM-CRC receive, overwriting
//     DSZ ha bo rb DIR                YMODEM batch receive
//     DSZ rz -r DIR                   ZMODEM receive, resuming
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
  // The sender names the files (YMODEM batch, ZMODEM): they are received
  // apart and then taken in, so that no name of the sender's can place a
  // file anywhere but directly in the transfer directory.
  bool senderNames = false;
  std::string receivedName;  // XMODEM: the one file the board named
};

// Throws Refused. Looks at the current directory for the names' files.
Plan PlanCommand(const std::vector<std::string>& words);

}  // namespace dsz

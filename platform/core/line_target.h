// Which line a port of the board is: KORVO_COM1 / KORVO_COM2 read as
// "telnet:HOST:PORT", "raw:HOST:PORT", "ssh:HOST:PORT", "rlogin:HOST:PORT",
// "web:HOST:PORT" or a device path. A built-in modem's line may end in a
// character-set option: ",utf8" (the caller's terminal speaks UTF-8),
// ",cp437" (the default: bytes pass as they are) or, on rlogin, ",auto"
// (the terminal type the caller's client names decides).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct LineTarget {
  enum class Kind { kTelnet, kRaw, kSsh, kRlogin, kWeb, kDevice };
  enum class Charset { kCp437, kUtf8, kByTerminal };
  Kind kind = Kind::kTelnet;
  std::string host;    // modem lines: where to listen
  int port = 0;
  std::string device;  // a real serial port
  // The web line's page always has a UTF-8 terminal.
  Charset charset = Charset::kCp437;
  // "telnet:127.0.0.1:2323" (without the option: the listening socket's
  // name, the same whatever character set the sysop picks); an IPv6 host
  // in brackets.
  std::string Name() const;
};

// 0 for "COM1:", 1 for "COM2:" (any case, colon optional); FileError 57 otherwise.
int PortIndex(std::string_view port);
// Reads one value; FileError 57 with a message naming the fault when it is
// malformed or names a line kind that is not available.
LineTarget ParseLineTarget(std::string_view value);
// The line of "COM1:" / "COM2:" from the environment; unset (or empty) is
// telnet on 127.0.0.1 port 2323 for COM1 and 2324 for COM2.
LineTarget ConfiguredLineTarget(std::string_view port);

class Transport;
// The call transport of a modem line's target, listening (FileError 57
// when it cannot). `portIndex` (0: COM1) picks a socket passed in unnamed.
std::unique_ptr<Transport> OpenTransport(const LineTarget& target, int portIndex);

}  // namespace platform

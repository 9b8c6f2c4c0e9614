// Which line a port of the board is: KORVO_COM1 / KORVO_COM2 read as
// "telnet:HOST:PORT", "raw:HOST:PORT", "ssh:HOST:PORT" or a device path.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct LineTarget {
  enum class Kind { kTelnet, kRaw, kSsh, kDevice };
  Kind kind = Kind::kTelnet;
  std::string host;    // modem lines: where to listen
  int port = 0;
  std::string device;  // a real serial port
  // "telnet:127.0.0.1:2323"; an IPv6 host in brackets.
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

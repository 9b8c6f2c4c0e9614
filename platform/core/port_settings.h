// How the board opens a port: which one, and the frame, speed and
// handshake time-outs a real serial line is set to.
#pragma once

#include <chrono>
#include <string>

namespace platform {

struct PortSettings {
  std::string port;  // "COM1:"
  long baud = 0;     // 0 keeps the device's speed
  char parity = 'N';
  int dataBits = 8;
  int stopBits = 1;
  std::chrono::milliseconds ctsTimeout{0};  // above 0: output waits for clear-to-send
  std::chrono::milliseconds dsrTimeout{0};
};

}  // namespace platform

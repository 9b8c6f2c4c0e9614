// A real serial port with a real modem behind it, through termios.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "formats/modem_config.h"
#include "platform/line.h"
#include "platform/unique_fd.h"

namespace platform {

// Raw modes with the speed, parity, data bits, stop bits and handshake of
// `settings` (speed 0 keeps the current one). FileError 57 for settings the
// device cannot take; `device` names it in the message.
void ApplyPortSettings(termios& modes, const formats::PortSettings& settings,
                       const std::string& device);

class SerialLine : public Line {
 public:
  // Opens and sets up the device from the port settings, raises
  // data-terminal-ready and waits the settings' time-outs for clear-to-send
  // and data-set-ready. FileError 57 when any of it fails.
  SerialLine(const std::string& device, const formats::PortSettings& settings);
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  // Lets the last bytes leave (briefly), then drops data-terminal-ready.
  ~SerialLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override;
  int ReadByte() override;
  bool CarrierDetect() override;
  bool TransmitterEmpty() override;
  std::vector<int> WaitDescriptors() override;
  void Service() override;

 private:
  void Configure(const formats::PortSettings& settings);
  void WaitForModemSignals(const formats::PortSettings& settings);
  void Flush();
  bool QueueEmpty() const;

  std::string device_;
  UniqueFd fd_;
  std::string outgoing_;
  std::string received_;
  std::size_t readPosition_ = 0;
};

}  // namespace platform

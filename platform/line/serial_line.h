// A real serial port with a real modem behind it, through termios.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

#include "platform/core/line.h"
#include "platform/core/receive_buffer.h"
#include "platform/core/unique_fd.h"

namespace platform {

// Raw modes with the speed, parity, data bits, stop bits and handshake of
// `settings` (speed 0 keeps the current one). FileError 57 for settings the
// device cannot take; `device` names it in the message.
void ApplyPortSettings(termios& modes, const PortSettings& settings,
                       const std::string& device);

// Carrier detect of an open serial device, read from its modem-status
// lines without touching its data; a device without them (a
// pseudo-terminal, a three-wire adapter) counts as always connected.
bool DeviceCarrierDetect(int fd);

class SerialLine : public Line {
 public:
  // Opens and sets up the device from the port settings, raises
  // data-terminal-ready and waits the settings' time-outs for clear-to-send
  // and data-set-ready. FileError 57 when any of it fails.
  SerialLine(const std::string& device, const PortSettings& settings);
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;
  // Lets the last bytes leave (briefly), then drops data-terminal-ready.
  ~SerialLine() override;

  void Write(std::string_view bytes) override;
  std::size_t Available() override;
  int ReadByte() override;
  std::string ReadAvailable(std::size_t limit) override;
  bool CarrierDetect() override;
  bool TransmitterEmpty() override;
  void PrepareWait(WaitSet& waits) override;
  void Service(const WaitSet& ready) override;
  std::string TerminalDevice() const override { return device_; }
  // Sets the device back to `settings` (a program may have changed its
  // modes); data-terminal-ready stays up, so the call does too.
  void Reopen(const PortSettings& settings) override;

 private:
  void Configure(const PortSettings& settings);
  void WaitForModemSignals(const PortSettings& settings);
  void Flush();
  void ReadDevice();
  bool QueueEmpty() const;

  std::string device_;
  UniqueFd fd_;
  std::string outgoing_;
  ReceiveBuffer received_;
  // The board waits for the device's queue to empty, which has no event of its own.
  bool drainAsked_ = false;
};

}  // namespace platform

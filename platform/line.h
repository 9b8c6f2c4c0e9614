// The serial line of the board: a real serial port with a real modem, or
// the built-in Hayes-compatible modem answering telnet, plain TCP or SSH calls.
// Chosen per port by KORVO_COM1 / KORVO_COM2 (design section 1).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/modem_config.h"

namespace platform {

class Line {
 public:
  virtual ~Line() = default;
  // Bytes to the modem (commands while in command mode, data during a call).
  virtual void Write(std::string_view bytes) = 0;
  // Number of received bytes waiting to be read.
  virtual std::size_t Available() = 0;
  // Next received byte, or -1 when none is waiting.
  virtual int ReadByte() = 0;
  // Up to `limit` received bytes at once ("" when none is waiting), for
  // the relay to a program that talks to the caller itself.
  virtual std::string ReadAvailable(std::size_t limit);
  // Carrier detect (modem-status register bit 7).
  virtual bool CarrierDetect() = 0;
  // Every byte written so far has left the line.
  virtual bool TransmitterEmpty() = 0;
  // Descriptors a poll waits on for incoming data or calls.
  virtual std::vector<int> WaitDescriptors() = 0;
  // Lets the line do its background work (accepting, ringing, reading the
  // connection) without blocking. Every other call but WaitDescriptors does
  // this too (so that a poll on those descriptors still sees what is new).
  virtual void Service() = 0;
  // The terminal device that a program talking to the caller itself (the
  // transfer driver, the door) gets as its standard input and output: a
  // real serial port; "" when the board relays for it (the built-in modem).
  virtual std::string TerminalDevice() const { return {}; }
  // Takes the line back after such a program, with the call's settings:
  // the call stays up. A line without settings of its own has nothing to set back.
  virtual void Reopen(const formats::PortSettings& settings) { (void)settings; }
  // While such a program has the line its bytes pass unchanged: a line
  // that translates the character set for the caller stops meanwhile.
  virtual void PauseTranslation(bool paused) { (void)paused; }
};

// Opens the line mapped to `settings.port` ("COM1:" or "COM2:"). Closing
// (destroying) the line drops data-terminal-ready, which hangs up the call.
// Throws platform::FileError (code 57) when the line cannot be opened.
std::unique_ptr<Line> OpenLine(const formats::PortSettings& settings);

}  // namespace platform

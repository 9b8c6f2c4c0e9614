// The serial line of the board: a real serial port with a real modem
// (serial_line.h), or the built-in Hayes-compatible modem over a call
// transport (modem_line.h, transport.h). Chosen per port by KORVO_COM1 /
// KORVO_COM2.
//
// The main loop (main_loop.h) owns the waiting: it asks the line what to
// wait for (PrepareWait), waits once, and lets the line do its work
// (Service) once per wake-up. Every other call only reads or queues; none
// waits or does the background work.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/port_settings.h"
#include "platform/core/wait_set.h"

namespace platform {

class Line {
 public:
  virtual ~Line() = default;
  // Bytes to the modem (commands while in command mode, data during a
  // call); sent on at once as far as the line takes them.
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
  // Every byte written so far has left the line. The one question that may
  // ask the device or socket: only while waiting for the transmitter.
  virtual bool TransmitterEmpty() = 0;
  // Adds the descriptors and the time of the next timed event of the line.
  virtual void PrepareWait(WaitSet& waits) = 0;
  // The line's work after a wake-up (accepting, ringing, reading, sending,
  // timers), with what the wait found ready.
  virtual void Service(const WaitSet& ready) = 0;
  // The terminal device that a program talking to the caller itself (the
  // transfer driver, the door) gets as its standard input and output: a
  // real serial port; "" when the board relays for it (the built-in modem).
  virtual std::string TerminalDevice() const { return {}; }
  // A program talks to the caller through the relay (true) or has ended
  // (false): its bytes pass untranslated.
  virtual void ProgramHasLine(bool hasLine) { (void)hasLine; }
  // Takes the line back after such a program, with the call's settings:
  // the call stays up. A line without settings of its own has nothing to set back.
  virtual void Reopen(const PortSettings& settings) { (void)settings; }
};

// Opens the line mapped to `settings.port` ("COM1:" or "COM2:"). Closing
// (destroying) the line drops data-terminal-ready, which hangs up the call.
// Throws platform::FileError (code 57) when the line cannot be opened.
std::unique_ptr<Line> OpenLine(const PortSettings& settings);

}  // namespace platform

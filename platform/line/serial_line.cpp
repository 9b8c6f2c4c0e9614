/*
 * Runs a termios serial port as a non-blocking line. Opening configures the device, raises the
 * modem signals and waits for the modem's own; the destructor drains for a limited time and hangs
 * up. Output collects in outgoing_, and Flush sends what the device takes, at once on Write and
 * again when Service sees room. Input moves into received_ in Service alone, so the read methods
 * see no more than Service has brought. PrepareWait chooses the events from the state of both
 * buffers and must come before the poll whose result goes to Service.
 */
#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/files.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;
constexpr std::size_t kReceiveLimit = 64 * 1024;
constexpr std::chrono::seconds kDrainLimit{3};

// B0 marks a speed that is not in the table. To termios it means hang up, so the caller must
// reject it before setting speeds.
speed_t SpeedFor(long baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
  }
}

tcflag_t DataBitsFor(int bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return 0;
  }
}

// Modem-status lines, or -1 when the device has none (a pseudo-terminal, a
// three-wire adapter): such a link counts as always connected.
int ModemStatus(int fd, bool& absent) {
  int status = 0;
  absent = false;
  if (ioctl(fd, TIOCMGET, &status) == 0) return status;
  // Other failures leave absent false, so they read as signals that are down, not as a link that
  // is always connected.
  absent = errno == ENOTTY || errno == EINVAL;
  return -1;
}

}  // namespace

SerialLine::SerialLine(const std::string& device, const PortSettings& settings)
    : device_(device) {
  // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps the open from
  // waiting for a carrier and later reads and writes from stalling the board.
  fd_.Reset(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd_.Valid()) {
    throw FileError(kDeviceError, "cannot open serial port " + device + ": " + std::strerror(errno));
  }
  if (!isatty(fd_.Get())) {
    throw FileError(kDeviceError, "cannot open serial port " + device + ": not a terminal device");
  }
  Configure(settings);
  const int raise = TIOCM_DTR | TIOCM_RTS;
  // The result goes unchecked because a device without modem lines refuses this and must still
  // open.
  ioctl(fd_.Get(), TIOCMBIS, &raise);
  WaitForModemSignals(settings);
}

void ApplyPortSettings(termios& modes, const PortSettings& settings,
                       const std::string& device) {
  cfmakeraw(&modes);
  // CLOCAL: a lost carrier must not hang the descriptor up (the board reads
  // the carrier itself and closes the port); HUPCL: closing drops
  // data-terminal-ready, which hangs the modem up.
  modes.c_cflag |= CREAD | CLOCAL | HUPCL;
  const tcflag_t dataBits = DataBitsFor(settings.dataBits);
  if (dataBits == 0) {
    throw FileError(kDeviceError, "serial port " + device + ": cannot use " +
                                      std::to_string(settings.dataBits) + " data bits");
  }
  modes.c_cflag = (modes.c_cflag & ~CSIZE) | dataBits;
  // The steps below add flags, so the old ones go first: a port left with two stop bits would
  // otherwise keep them when one is asked for.
  modes.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  switch (settings.parity) {
    case 'N': case 'n': break;
    case 'E': case 'e': modes.c_cflag |= PARENB; break;
    case 'O': case 'o': modes.c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit constant: 1 (mark) with PARODD, 0 (space) without it.
    case 'M': case 'm': modes.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': case 's': modes.c_cflag |= PARENB | CMSPAR; break;
    default:
      throw FileError(kDeviceError, "serial port " + device + ": unknown parity \"" +
                                        std::string(1, settings.parity) + "\"");
  }
  // Bytes that arrive with a parity fault are dropped rather than passed on garbled.
  if (modes.c_cflag & PARENB) modes.c_iflag |= INPCK | IGNPAR;
  if (settings.stopBits == 2) {
    modes.c_cflag |= CSTOPB;
  } else if (settings.stopBits != 1) {
    throw FileError(kDeviceError, "serial port " + device + ": cannot use " +
                                      std::to_string(settings.stopBits) + " stop bits");
  }
  // A clear-to-send time-out means output waits for clear-to-send.
  if (settings.ctsTimeout.count() > 0) modes.c_cflag |= CRTSCTS;
  if (settings.baud != 0) {
    const speed_t speed = SpeedFor(settings.baud);
    if (speed == B0) {
      throw FileError(kDeviceError, "serial port " + device + ": unsupported speed " +
                                        std::to_string(settings.baud));
    }
    cfsetispeed(&modes, speed);
    cfsetospeed(&modes, speed);
  }
  // With both at zero a read returns at once with whatever is there, even nothing, which ends the
  // loop in ReadDevice.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
}

void SerialLine::Configure(const PortSettings& settings) {
  termios modes{};
  if (tcgetattr(fd_.Get(), &modes) != 0) {
    throw FileError(kDeviceError, "cannot set up serial port " + device_ + ": " + std::strerror(errno));
  }
  ApplyPortSettings(modes, settings, device_);
  if (tcsetattr(fd_.Get(), TCSANOW, &modes) != 0) {
    throw FileError(kDeviceError, "cannot set up serial port " + device_ + ": " + std::strerror(errno));
  }
  // Input the device queued before the new modes took effect is thrown away.
  tcflush(fd_.Get(), TCIFLUSH);
}

void SerialLine::WaitForModemSignals(const PortSettings& settings) {
  Clock& clock = TheClock();
  const auto start = clock.Now();
  // Both limits count from the same start, so they overlap: 2000 and 3000 ms wait about 3 seconds
  // at most, not 5.
  const auto ctsBy = start + settings.ctsTimeout;
  const auto dsrBy = start + settings.dsrTimeout;
  while (true) {
    bool absent = false;
    const int status = ModemStatus(fd_.Get(), absent);
    if (absent) return;
    // A time-out of zero means the signal is not required. With both at zero the first pass
    // returns.
    const bool ctsOk = settings.ctsTimeout.count() <= 0 || (status >= 0 && (status & TIOCM_CTS));
    const bool dsrOk = settings.dsrTimeout.count() <= 0 || (status >= 0 && (status & TIOCM_DSR));
    if (ctsOk && dsrOk) return;
    const auto now = clock.Now();
    const char* missing = nullptr;
    if (!ctsOk && now >= ctsBy) missing = "clear-to-send";
    if (!dsrOk && now >= dsrBy) missing = "data-set-ready";
    if (missing != nullptr) {
      // The constructor is what throws here, so the destructor will not run to lower the signals.
      const int drop = TIOCM_DTR | TIOCM_RTS;
      ioctl(fd_.Get(), TIOCMBIC, &drop);
      throw FileError(kDeviceError, "serial port " + device_ + ": no " + missing + " signal from the modem");
    }
    clock.SleepFor(std::chrono::milliseconds(10));
  }
}

SerialLine::~SerialLine() {
  // The last line written (the good-bye) should reach the caller before the
  // hang-up, but a stuck port must not hold the board.
  Clock& clock = TheClock();
  const auto giveUpAt = clock.Now() + kDrainLimit;
  // Both places must be empty: outgoing_ holds what the device has not taken, its own queue what
  // it has not sent.
  while (!(outgoing_.empty() && QueueEmpty()) && clock.Now() < giveUpAt) {
    Flush();
    clock.SleepFor(std::chrono::milliseconds(10));
  }
  const int drop = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd_.Get(), TIOCMBIC, &drop);
}

void SerialLine::Flush() {
  while (!outgoing_.empty()) {
    const ssize_t written = write(fd_.Get(), outgoing_.data(), outgoing_.size());
    if (written > 0) {
      // A write may take a part: if 10 of 25 bytes go, the other 15 are tried in the next round.
      outgoing_.erase(0, static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A device that fails (unplugged) takes no more: the bytes are lost, as
    // on a dead line, and the carrier shows it.
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) outgoing_.clear();
    // When the device is merely full, the rest stays in outgoing_ until POLLOUT or the next Flush.
    return;
  }
}

// A device that cannot answer a query counts as empty, so a wait for it still ends.
bool SerialLine::QueueEmpty() const {
  int queued = 0;
  if (ioctl(fd_.Get(), TIOCOUTQ, &queued) == 0 && queued > 0) return false;
#ifdef TIOCSERGETLSR
  // The UART's own shift register, where the driver can tell.
  unsigned int lineStatus = 0;
  if (ioctl(fd_.Get(), TIOCSERGETLSR, &lineStatus) == 0 && !(lineStatus & TIOCSER_TEMT)) return false;
#endif
  return true;
}

void SerialLine::PrepareWait(WaitSet& waits) {
  short events = 0;
  // At the limit POLLIN is left out, so further input stays in the kernel until the board has read
  // some.
  if (received_.Size() < kReceiveLimit) events |= POLLIN;
  if (!outgoing_.empty()) events |= POLLOUT;
  waits.Watch(fd_.Get(), events);
  // This wake-up serves one wait; TransmitterEmpty must be asked again to get another.
  if (drainAsked_) waits.WakeBy(TheClock().Now() + std::chrono::milliseconds(1));
  drainAsked_ = false;
}

void SerialLine::Service(const WaitSet& ready) {
  const short events = ready.Ready(fd_.Get());
  if ((events & POLLOUT) != 0) Flush();
  if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) ReadDevice();
}

void SerialLine::ReadDevice() {
  char buffer[4096];
  // The limit is tested before each read, so the buffer can pass it by less than one block: 65535
  // bytes held plus 4096 read makes 69631.
  while (received_.Size() < kReceiveLimit) {
    const ssize_t got = read(fd_.Get(), buffer, sizeof buffer);
    if (got > 0) {
      received_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return;
  }
}

void SerialLine::Write(std::string_view bytes) {
  outgoing_.append(bytes);
  Flush();
}

std::size_t SerialLine::Available() { return received_.Size(); }

int SerialLine::ReadByte() { return received_.TakeByte(); }

bool DeviceCarrierDetect(int fd) {
  bool absent = false;
  const int status = ModemStatus(fd, absent);
  if (absent) return true;
  return status >= 0 && (status & TIOCM_CD) != 0;
}

std::string SerialLine::ReadAvailable(std::size_t limit) { return received_.Take(limit); }

bool SerialLine::CarrierDetect() { return DeviceCarrierDetect(fd_.Get()); }

void SerialLine::Reopen(const PortSettings& settings) {
  // Output still in outgoing_ is kept and leaves under the new settings.
  Configure(settings);
  // As at a fresh opening, nothing received before counts.
  received_.Clear();
}

bool SerialLine::TransmitterEmpty() {
  // Pushing first lets a caller that merely repeats this question still make progress.
  Flush();
  if (outgoing_.empty() && QueueEmpty()) return true;
  drainAsked_ = true;
  return false;
}

}  // namespace platform

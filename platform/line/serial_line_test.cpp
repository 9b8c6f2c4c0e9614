/*
 * Exercises the serial line without hardware. ApplyPortSettings is checked directly on termios
 * structures, where every flag can be compared. The other tests open a SerialLine on the device
 * side of a pseudo-terminal while the fixture reads and writes the modem side, and they inspect
 * the device's modes through a separate descriptor. A pseudo-terminal has no modem-status lines,
 * so the waits for signals end at once here and the carrier counts as present.
 */
#include "platform/line/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/files.h"
#include "platform/core/main_loop.h"
#include "platform/core/unique_fd.h"

namespace platform {
namespace {

// The time-outs default to zero, which asks for neither signal and leaves the hardware handshake
// off.
PortSettings Settings(long baud, char parity, int dataBits, int stopBits, int cts = 0, int dsr = 0) {
  PortSettings settings;
  settings.port = "COM1:";
  settings.baud = baud;
  settings.parity = parity;
  settings.dataBits = dataBits;
  settings.stopBits = stopBits;
  settings.ctsTimeout = std::chrono::milliseconds(cts);
  settings.dsrTimeout = std::chrono::milliseconds(dsr);
  return settings;
}

// A pseudo-terminal stands in for the serial device: the test holds the
// modem's end.
class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    modem_.Reset(master);
    // Holding the device side open keeps the modem side from reading a hang-up whenever no other
    // descriptor is open on the device.
    keepOpen_.Reset(slave);
    device_ = name;
  }
  termios DeviceModes() {
    termios modes{};
    // Modes belong to the device, not to a descriptor, so a second opening sees what the line has
    // set.
    UniqueFd fd(open(device_.c_str(), O_RDWR | O_NOCTTY));
    tcgetattr(fd.Get(), &modes);
    return modes;
  }
  std::string ModemReads() {
    std::string heard;
    pollfd wait{modem_.Get(), POLLIN, 0};
    char buffer[256];
    // Reading ends after 200 ms of silence, so bytes that arrive in several pieces are still
    // gathered.
    while (poll(&wait, 1, 200) == 1) {
      const ssize_t got = read(modem_.Get(), buffer, sizeof buffer);
      if (got <= 0) break;
      heard.append(buffer, static_cast<std::size_t>(got));
    }
    return heard;
  }

  UniqueFd modem_;
  UniqueFd keepOpen_;
  std::string device_;
};

TEST(PortSettings, GiveTheFrameAndSpeedOfTheLine) {
  struct Case {
    PortSettings settings;
    speed_t speed;
    tcflag_t frame;  // size, parity and stop bits
    bool handshake;
  } cases[] = {
      {Settings(2400, 'N', 8, 1, 2000, 2000), B2400, CS8, true},
      {Settings(1200, 'E', 7, 1), B1200, CS7 | PARENB, false},
      {Settings(300, 'O', 7, 2), B300, CS7 | PARENB | PARODD | CSTOPB, false},
      {Settings(9600, 'M', 7, 1), B9600, CS7 | PARENB | PARODD | CMSPAR, false},
      {Settings(4800, 's', 7, 1), B4800, CS7 | PARENB | CMSPAR, false},
  };
  for (const Case& c : cases) {
    termios modes{};
    // The start is a speed that no case uses, with parity and cooked input on, so anything left
    // uncleared shows up.
    cfsetospeed(&modes, B19200);
    modes.c_cflag |= PARENB | CS8;
    modes.c_lflag |= ICANON | ECHO;
    ApplyPortSettings(modes, c.settings, "ttyS0");
    EXPECT_EQ(cfgetospeed(&modes), c.speed);
    EXPECT_EQ(cfgetispeed(&modes), c.speed);
    // Comparing the whole mask also catches flags that should be off, such as parity remaining in
    // the 'N' case.
    EXPECT_EQ(modes.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.frame);
    EXPECT_EQ((modes.c_cflag & CRTSCTS) != 0, c.handshake);
    EXPECT_EQ((modes.c_iflag & INPCK) != 0, (c.frame & PARENB) != 0);
    EXPECT_NE(modes.c_cflag & HUPCL, 0u);  // closing drops data-terminal-ready
    EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(modes.c_oflag & OPOST, 0u);  // a CR goes out alone
  }
  // A port text without a speed keeps the device's.
  termios modes{};
  cfsetospeed(&modes, B19200);
  ApplyPortSettings(modes, Settings(0, 'N', 8, 1), "ttyS0");
  EXPECT_EQ(cfgetospeed(&modes), B19200);
}

TEST_F(SerialLineTest, OpeningSetsTheDevice) {
  // The 2000 ms time-outs cost no time here, since the missing modem lines end the wait.
  SerialLine line(device_, Settings(1200, 'N', 8, 2, 2000, 2000));
  const termios modes = DeviceModes();
  EXPECT_EQ(cfgetospeed(&modes), B1200);
  EXPECT_NE(modes.c_cflag & CSTOPB, 0u);
  EXPECT_NE(modes.c_cflag & HUPCL, 0u);
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST_F(SerialLineTest, CarriesBytesBothWaysUnchanged) {
  SerialLine line(device_, Settings(2400, 'N', 8, 1));
  line.Write("ATZ\r");
  // The length is given because the text holds a NUL. A cooked terminal would also send the
  // newline as CR and LF.
  line.Write(std::string("\xff\0\n", 3));
  EXPECT_EQ(ModemReads(), std::string("ATZ\r\xff\0\n", 7));
  EXPECT_TRUE(line.TransmitterEmpty());
  // With cooked input the CR would arrive as a newline and the 0x03 would raise an interrupt
  // instead of arriving at all.
  ASSERT_EQ(write(modem_.Get(), "10\r\x03", 4), 4);
  WaitOnePoll(&line, nullptr, 5000);
  ASSERT_EQ(line.Available(), 4u);
  std::string got;
  for (int byte; (byte = line.ReadByte()) >= 0;) got += static_cast<char>(byte);
  EXPECT_EQ(got, "10\r\x03");
  EXPECT_EQ(line.ReadByte(), -1);
  ASSERT_EQ(write(modem_.Get(), "wxyz", 4), 4);
  WaitOnePoll(&line, nullptr, 5000);
  // Four bytes taken at most three at a time give "wxy", then "z", then nothing.
  EXPECT_EQ(line.ReadAvailable(3), "wxy");
  EXPECT_EQ(line.ReadAvailable(3), "z");
  EXPECT_EQ(line.ReadAvailable(3), "");
}

TEST_F(SerialLineTest, ReopeningSetsBackWhatAProgramChanged) {
  SerialLine line(device_, Settings(2400, 'N', 8, 1));
  EXPECT_EQ(line.TerminalDevice(), device_);
  {
    // A door leaves the device cooked, at another speed and frame.
    UniqueFd program(open(device_.c_str(), O_RDWR | O_NOCTTY));
    termios modes{};
    tcgetattr(program.Get(), &modes);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    modes.c_oflag |= OPOST;
    modes.c_cflag = (modes.c_cflag & ~CSIZE) | CS7 | PARENB;
    cfsetospeed(&modes, B300);
    cfsetispeed(&modes, B300);
    tcsetattr(program.Get(), TCSANOW, &modes);
  }
  // 1200 is neither the opening speed, 2400, nor the program's 300, so the check passes only if
  // Reopen applies the settings it is given.
  line.Reopen(Settings(1200, 'N', 8, 1));
  const termios modes = DeviceModes();
  EXPECT_EQ(cfgetospeed(&modes), B1200);
  EXPECT_EQ(modes.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(modes.c_oflag & OPOST, 0u);
  // The line is still the call's: bytes go both ways as before.
  line.Write("ok");
  EXPECT_EQ(ModemReads(), "ok");
}

TEST_F(SerialLineTest, DeviceWithoutModemLinesCountsAsConnected) {
  SerialLine line(device_, Settings(2400, 'N', 8, 1, 2000, 2000));
  EXPECT_TRUE(line.CarrierDetect());
  WaitSet waits;
  line.PrepareWait(waits);
  // With nothing to send and no drain asked for, the device itself is the one thing watched.
  ASSERT_EQ(waits.Entries().size(), 1u);
  EXPECT_TRUE(isatty(waits.Entries()[0].fd));
}

TEST_F(SerialLineTest, UnusableSettingsOrDevicesAreDeviceErrors) {
  struct Case {
    std::string device;
    PortSettings settings;
  } cases[] = {
      {"/nonexistent/ttyS9", Settings(2400, 'N', 8, 1)},
      {"/dev/null", Settings(2400, 'N', 8, 1)},  // no terminal
      {device_, Settings(1234, 'N', 8, 1)},
      {device_, Settings(2400, 'X', 8, 1)},
      {device_, Settings(2400, 'N', 9, 1)},
      {device_, Settings(2400, 'N', 8, 3)},
  };
  // The missing path fails at open and /dev/null at the terminal check. The others open a good
  // device with one bad value each: speed 1234, parity 'X', 9 data bits, 3 stop bits.
  for (const Case& c : cases) {
    try {
      SerialLine line(c.device, c.settings);
      ADD_FAILURE() << c.device << " " << c.settings.baud << " opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code, 57) << error.what();
    }
  }
}

}  // namespace
}  // namespace platform

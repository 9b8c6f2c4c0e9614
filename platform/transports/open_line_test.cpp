/*
 * Checks the path from a setting's text to an open line: parsing a target, looking it up in the
 * environment by port name, and opening it. The parsing tests need no environment, while the
 * others run in a fixture that clears KORVO_COM1 and KORVO_COM2 first and puts them back
 * afterwards. One test opens a real loopback socket and asks the system which port it got.
 */
#include "platform/core/line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/files.h"
#include "platform/core/line_target.h"
#include "platform/core/unique_fd.h"
#include "platform/line/modem_line.h"
#include "tests/doubles/free_port.h"

namespace platform {
namespace {

using Kind = LineTarget::Kind;

// Name() gives a normal form, not the input: "SSH:[::1]:22" comes back as "ssh:[::1]:22". The
// brackets of an IPv6 address are not part of the host, which is "::1", and Name() puts them back.
// A device path has an empty host and port 0.
TEST(LineTarget, ReadsTheLineKinds) {
  struct Case {
    const char* value;
    Kind kind;
    const char* host;
    int port;
    const char* name;
  } cases[] = {
      {"telnet:127.0.0.1:2323", Kind::kTelnet, "127.0.0.1", 2323, "telnet:127.0.0.1:2323"},
      {"raw:0.0.0.0:23", Kind::kRaw, "0.0.0.0", 23, "raw:0.0.0.0:23"},
      {"TELNET:localhost:65535", Kind::kTelnet, "localhost", 65535, "telnet:localhost:65535"},
      {"telnet:[::1]:2323", Kind::kTelnet, "::1", 2323, "telnet:[::1]:2323"},
      {"ssh:0.0.0.0:2222", Kind::kSsh, "0.0.0.0", 2222, "ssh:0.0.0.0:2222"},
      {"SSH:[::1]:22", Kind::kSsh, "::1", 22, "ssh:[::1]:22"},
      {"rlogin:0.0.0.0:513", Kind::kRlogin, "0.0.0.0", 513, "rlogin:0.0.0.0:513"},
      {"web:[::1]:8080", Kind::kWeb, "::1", 8080, "web:[::1]:8080"},
      {"/dev/ttyUSB0", Kind::kDevice, "", 0, "/dev/ttyUSB0"},
  };
  for (const Case& c : cases) {
    const LineTarget target = ParseLineTarget(c.value);
    EXPECT_EQ(target.kind, c.kind) << c.value;
    EXPECT_EQ(target.host, c.host) << c.value;
    EXPECT_EQ(target.port, c.port) << c.value;
    EXPECT_EQ(target.Name(), c.name) << c.value;
  }
}

// The option picks the character set; the socket's name stays the same.
TEST(LineTarget, ReadsTheCharacterSet) {
  using Charset = LineTarget::Charset;
  // Without an option the telnet target is CP437 but the web target is UTF-8, so the default
  // depends on the kind.
  struct Case {
    const char* value;
    Charset charset;
  } cases[] = {
      {"telnet:127.0.0.1:2323", Charset::kCp437},
      {"telnet:127.0.0.1:2323,utf8", Charset::kUtf8},
      {"telnet:127.0.0.1:2323,UTF8", Charset::kUtf8},
      {"telnet:127.0.0.1:2323,cp437", Charset::kCp437},
      {"raw:127.0.0.1:2323,utf8", Charset::kUtf8},
      {"ssh:127.0.0.1:2323,utf8", Charset::kUtf8},
      {"rlogin:127.0.0.1:2323,auto", Charset::kByTerminal},
      {"web:127.0.0.1:2323", Charset::kUtf8},
  };
  for (const Case& c : cases) {
    const LineTarget target = ParseLineTarget(c.value);
    EXPECT_EQ(target.charset, c.charset) << c.value;
    EXPECT_EQ(target.Name().find(','), std::string::npos) << c.value;
  }
}

// Ports 0 and 65536 lie just outside the accepted range, and "telnet:::1:23" lacks the brackets an
// IPv6 host needs. An option must also suit its kind: "auto" is taken for rlogin but not for
// telnet, and the web line takes no "cp437". A comma with nothing after it is an error, not the
// default.
TEST(LineTarget, MalformedValuesAreDeviceErrors) {
  for (const char* value : {"telnet", "telnet:127.0.0.1", "telnet::2323", "telnet:host:0",
                            "telnet:host:65536", "telnet:host:23x", "telnet:::1:23", "modem:host:23",
                            "ttyS0", "ssh:127.0.0.1", "ssh:host:0", "telnet:host:23,latin1",
                            "telnet:host:23,", "telnet:host:23,auto", "web:host:80,cp437"}) {
    try {
      ParseLineTarget(value);
      ADD_FAILURE() << value << " was taken";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code, 57) << value;
      // The message has to quote the whole setting, so that an operator can find the bad value.
      EXPECT_NE(std::string(error.what()).find(value), std::string::npos) << error.what();
    }
  }
}

// The environment belongs to the whole process, so a value left by one test, or set by whoever
// runs the tests, would change the results of the next.
class LineEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("KORVO_COM1", com1_);
    Save("KORVO_COM2", com2_);
  }
  void TearDown() override {
    Restore("KORVO_COM1", com1_);
    Restore("KORVO_COM2", com2_);
  }

 private:
  struct Saved {
    // Tells an unset variable from one set to an empty string, so that Restore can bring back
    // either state exactly.
    bool set = false;
    std::string value;
  };
  static void Save(const char* name, Saved& saved) {
    const char* value = std::getenv(name);
    saved.set = value != nullptr;
    // Copied before unsetenv, since the pointer from getenv may not outlive a change to the
    // environment.
    if (value) saved.value = value;
    unsetenv(name);
  }
  static void Restore(const char* name, const Saved& saved) {
    if (saved.set) setenv(name, saved.value.c_str(), 1);
    else unsetenv(name);
  }
  Saved com1_;
  Saved com2_;
};

TEST_F(LineEnvironment, UnsetPortsListenForTelnetOnLoopback) {
  EXPECT_EQ(ConfiguredLineTarget("COM1:").Name(), "telnet:127.0.0.1:2323");
  // An empty value counts as unset. The port name is also matched without its colon and in lower
  // case, as "com1" shows.
  setenv("KORVO_COM1", "", 1);
  EXPECT_EQ(ConfiguredLineTarget("com1").Name(), "telnet:127.0.0.1:2323");
  EXPECT_EQ(ConfiguredLineTarget("COM2:").Name(), "telnet:127.0.0.1:2324");
  setenv("KORVO_COM2", "raw:127.0.0.1:4000", 1);
  EXPECT_EQ(ConfiguredLineTarget("COM2:").Name(), "raw:127.0.0.1:4000");
  EXPECT_EQ(ConfiguredLineTarget("COM1:").Name(), "telnet:127.0.0.1:2323");
}

TEST_F(LineEnvironment, OpenLineListensWhereThePortIsMapped) {
  const int port = doubles::FreeLoopbackPort();

  setenv("KORVO_COM2", ("raw:127.0.0.1:" + std::to_string(port)).c_str(), 1);
  PortSettings settings;
  settings.port = "COM2:";
  settings.baud = 2400;
  auto line = OpenLine(settings);
  ASSERT_NE(line, nullptr);
  // Zeroed so that a failed getsockname leaves port 0, which then fails the comparison below.
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  // The listening descriptor is reached through ModemLine, so the cast also proves that a raw
  // target gave a modem line.
  auto* modemLine = dynamic_cast<ModemLine*>(line.get());
  ASSERT_NE(modemLine, nullptr);
  getsockname(modemLine->ListenDescriptor(), reinterpret_cast<sockaddr*>(&bound), &size);
  EXPECT_EQ(ntohs(bound.sin_port), port);
  EXPECT_FALSE(line->CarrierDetect());
}

// Each row fails at a different point: an unknown port name, two targets without a port number,
// and a well-formed device path that does not exist. All must surface as code 57.
TEST_F(LineEnvironment, PortsThatCannotBeOpenedAreDeviceErrors) {
  PortSettings settings;
  settings.baud = 2400;
  struct Case {
    const char* port;
    const char* value;
  } cases[] = {{"COM3:", nullptr}, {"COM1:", "ssh:127.0.0.1"},
               {"COM1:", "telnet:127.0.0.1"}, {"COM1:", "/nonexistent/ttyS0"}};
  for (const Case& c : cases) {
    settings.port = c.port;
    // COM3: has no value to set, as the port name alone must be refused.
    if (c.value) setenv("KORVO_COM1", c.value, 1);
    try {
      OpenLine(settings);
      ADD_FAILURE() << c.port << " " << (c.value ? c.value : "") << " opened";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code, 57) << error.what();
    }
  }
}

}  // namespace
}  // namespace platform

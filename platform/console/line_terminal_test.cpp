#include "platform/console/line_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string Drain(int fd, int waitMs) {
  std::string bytes;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    waitMs = 50;
  }
  return bytes;
}

void Send(int fd, std::string_view bytes) {
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(LineTerminalTest, ScriptedInputAnswersKeysWithTheFirstCharacterOfALine) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  Send(in[1], "yes\n\nabc\r\n   spaced , kept\nlast");
  ::close(in[1]);

  LineTerminal terminal(in[0], out[1]);
  EXPECT_FALSE(terminal.InputIsTerminal());
  EXPECT_EQ(terminal.ReadKey(), 'y');   // the rest of "yes" goes with it
  EXPECT_EQ(terminal.ReadKey(), '\r');  // an empty line is Enter
  EXPECT_EQ(terminal.ReadLine(), "abc");
  EXPECT_EQ(terminal.ReadLine(), "   spaced , kept");
  EXPECT_EQ(terminal.ReadLine(), "last");  // a last line without its end
  EXPECT_EQ(terminal.ReadLine(), std::nullopt);
  EXPECT_EQ(terminal.ReadKey(), std::nullopt);

  terminal.Clear();  // no terminal, nothing to clear
  terminal.Beep();
  terminal.Write("done");
  ::close(out[1]);
  // Each line read ends the line on the screen, as a terminal's echo would.
  EXPECT_EQ(Drain(out[0], 1000), "\n\n\n\adone");
  ::close(in[0]);
  ::close(out[0]);
}

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }
  int master_ = -1, slave_ = -1;
};

TEST_F(PtyTest, KeyIsTakenWithoutEnterAndWithoutEcho) {
  LineTerminal terminal(slave_, slave_);
  ASSERT_TRUE(terminal.InputIsTerminal());
  auto key = std::async(std::launch::async, [&] { return terminal.ReadKey("Key? "); });
  // The prompt shows once the terminal is raw: a key typed then is not echoed.
  std::string shown;
  for (int i = 0; i < 50 && shown.find("Key? ") == std::string::npos; ++i) {
    shown += Drain(master_, 100);
  }
  EXPECT_EQ(shown, "Key? ");
  Send(master_, "y");
  if (key.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    Send(master_, "\n");  // lets the waiting read end before the failure
    FAIL() << "the key was not taken without Enter";
  }
  EXPECT_EQ(key.get(), 'y');
  EXPECT_EQ(Drain(master_, 200), "");  // not echoed

  termios modes;
  ASSERT_EQ(::tcgetattr(slave_, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST_F(PtyTest, LinesAreTypedWithTheTerminalsOwnEcho) {
  LineTerminal terminal(slave_, slave_);
  Send(master_, "COM1:\n");
  EXPECT_EQ(terminal.ReadLine(), "COM1:");
  EXPECT_EQ(Drain(master_, 200), "COM1:\r\n");
}

TEST_F(PtyTest, ClearSendsTheTerminalsClearSequence) {
  ::setenv("TERM", "xterm", 1);
  LineTerminal terminal(slave_, slave_);
  terminal.Clear();
  EXPECT_EQ(Drain(master_, 200), "\x1b[H\x1b[2J");
}

}  // namespace
}  // namespace platform

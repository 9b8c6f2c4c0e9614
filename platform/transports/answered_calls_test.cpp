// The built-in modem answering real calls over the transports: rings,
// BUSY, carrier and the transmitter over real sockets. Its rules on a fake
// clock (the stall, the trickle, a slow caller) are in
// platform/line/modem_line_test.cpp.
#include "platform/line/modem_line.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <atomic>
#include <thread>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/fake_clock.h"
#include "platform/core/line_target.h"
#include "platform/core/unique_fd.h"
#include "platform/core/wait_set.h"
#include "platform/line/transport.h"
#include "platform/transports/open_line.h"
#include "tests/doubles/free_port.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

const std::string kTelnetOffer("\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00", 12);

using doubles::FreeLoopbackPort;

int BoundPort(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// A caller dialling in over a real loopback connection.
class Caller {
 public:
  explicit Caller(int port, int receiveBuffer = 0) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    if (receiveBuffer > 0) {
      setsockopt(fd_.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  bool Connected() const { return connected_; }
  void Send(const std::string& bytes) { send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void Close() { fd_.Reset(); }
  // Takes in whatever has arrived, without waiting.
  void Poll() {
    if (!fd_.Valid() || hungUp_) return;
    char buffer[65536];
    while (true) {
      const ssize_t got = recv(fd_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        heard_.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) hungUp_ = true;
      return;
    }
  }
  // Takes in at most `count` bytes of what has arrived: a caller who reads a trickle.
  void Sip(std::size_t count) {
    char buffer[64];
    const ssize_t got = recv(fd_.Get(), buffer, std::min(count, sizeof buffer), MSG_DONTWAIT);
    if (got > 0) heard_.append(buffer, static_cast<std::size_t>(got));
  }
  const std::string& Heard() const { return heard_; }
  bool HungUp() const { return hungUp_; }

 private:
  UniqueFd fd_;
  bool connected_ = false;
  bool hungUp_ = false;
  std::string heard_;
};

// Runs the line and the callers until `done` holds (or 5 seconds pass),
// gathering what the board receives.
class Board {
 public:
  explicit Board(Line& line) : line_(line) {}
  bool RunUntil(const std::function<bool()>& done, std::initializer_list<Caller*> callers = {},
                std::chrono::milliseconds limit = 5000ms, bool take = true) {
    const auto end = SteadyClock::now() + limit;
    while (SteadyClock::now() < end) {
      WaitSet waits;
      line_.PrepareWait(waits);
      TheClock().Poll(waits, 5ms);
      line_.Service(waits);
      while (take && line_.Available() > 0) received += static_cast<char>(line_.ReadByte());
      for (Caller* caller : callers) caller->Poll();
      if (done()) return true;
      poll(nullptr, 0, 5);
    }
    return false;
  }
  std::string received;

 private:
  Line& line_;
};

constexpr const char* kInit = "ATH0M1V0&C1&D2S0=1S2=128\r";

class ModemLineTest : public ::testing::Test {
 protected:
  // A line started as the board starts it, its command answers dropped.
  std::unique_ptr<ModemLine> StartLine(LineTarget::Kind kind = LineTarget::Kind::kTelnet,
                                       ModemLine::Limits limits = {}) {
    LineTarget target;
    target.kind = kind;
    target.host = "127.0.0.1";
    target.port = port_;
    auto line = std::make_unique<ModemLine>(OpenTransport(target, 0), 2400, limits);
    line->Write("ATZ\r");
    line->Write("ATH1\r");
    line->Write(kInit);
    while (line->Available() > 0) line->ReadByte();
    return line;
  }
  // Rings the caller through to the connect.
  void Answer(ModemLine& line, Board& board, Caller& caller) {
    ASSERT_TRUE(caller.Connected());
    ASSERT_TRUE(board.RunUntil([&] { return board.received.find("10\r") != std::string::npos; }, {&caller}));
    EXPECT_EQ(board.received, "2\r10\r");
    EXPECT_TRUE(line.CarrierDetect());
    board.received.clear();
  }

  int port_ = FreeLoopbackPort();
};

TEST_F(ModemLineTest, TelnetCallerIsRungAndConnected) {
  auto line = StartLine();
  Board board(*line);
  Caller caller(port_);
  ASSERT_TRUE(caller.Connected());
  ASSERT_TRUE(board.RunUntil([&] { return board.received == "2\r"; }, {&caller}));
  EXPECT_FALSE(line->CarrierDetect());
  caller.Send("typed before the answer\r\n");
  ASSERT_TRUE(board.RunUntil([&] { return board.received == "2\r10\r"; }, {&caller}));
  EXPECT_TRUE(line->CarrierDetect());
  board.received.clear();

  WaitSet waits;
  line->PrepareWait(waits);
  ASSERT_EQ(waits.Entries().size(), 2u);
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  getsockopt(waits.Entries()[1].fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size);
  EXPECT_NE(noDelay, 0);

  caller.Send("JOE\r\n");
  ASSERT_TRUE(board.RunUntil([&] { return board.received == "JOE\r"; }, {&caller}));
  line->Write("Welcome \xff\r");
  ASSERT_TRUE(board.RunUntil([&] { return caller.Heard() == kTelnetOffer + "Welcome \xff\xff\r"; }, {&caller}))
      << caller.Heard();
  EXPECT_TRUE(board.RunUntil([&] { return line->TransmitterEmpty(); }));
}

TEST_F(ModemLineTest, RawCallerBytesPassUnchanged) {
  auto line = StartLine(LineTarget::Kind::kRaw);
  Board board(*line);
  Caller caller(port_);
  Answer(*line, board, caller);
  caller.Send(std::string("a\r\n\xff\0", 5));
  ASSERT_TRUE(board.RunUntil([&] { return board.received.size() == 5; }, {&caller}));
  EXPECT_EQ(board.received, std::string("a\r\n\xff\0", 5));
  line->Write("\xff\r");
  ASSERT_TRUE(board.RunUntil([&] { return caller.Heard() == "\xff\r"; }, {&caller})) << caller.Heard();
}

TEST_F(ModemLineTest, ReceivedBytesAreTakenManyAtATimeInOrder) {
  auto line = StartLine(LineTarget::Kind::kRaw);
  Board board(*line);
  Caller caller(port_);
  Answer(*line, board, caller);
  caller.Send("abcdefgh");
  ASSERT_TRUE(board.RunUntil([&] { return line->Available() >= 8; }, {}, 5000ms, false));
  ASSERT_EQ(line->Available(), 8u);
  EXPECT_EQ(line->ReadAvailable(3), "abc");
  EXPECT_EQ(line->ReadByte(), 'd');
  EXPECT_EQ(line->ReadAvailable(100), "efgh");
  EXPECT_EQ(line->ReadAvailable(100), "");
  // A door or transfer takes the line back afterwards with the call up.
  line->Reopen(PortSettings{});
  EXPECT_TRUE(line->CarrierDetect());
  caller.Send("i");
  ASSERT_TRUE(board.RunUntil([&] { return board.received == "i"; }, {&caller}));
}

TEST_F(ModemLineTest, SecondCallerHearsBusyAndTheCallStaysUp) {
  auto line = StartLine();
  Board board(*line);
  Caller first(port_);
  Answer(*line, board, first);
  Caller second(port_);
  ASSERT_TRUE(second.Connected());
  ASSERT_TRUE(board.RunUntil([&] { return second.HungUp(); }, {&first, &second}));
  EXPECT_EQ(second.Heard(), "BUSY\r\n");
  EXPECT_TRUE(line->CarrierDetect());
  EXPECT_EQ(board.received, "");
  first.Send("x");
  EXPECT_TRUE(board.RunUntil([&] { return board.received == "x"; }, {&first}));
}

// More callers at once than the line takes on: each hears BUSY in turn,
// none is reset.
TEST_F(ModemLineTest, ABurstOfCallersDuringACallHearsBusy) {
  auto line = StartLine();
  Board board(*line);
  Caller first(port_);
  Answer(*line, board, first);
  // More than the listening queue holds: the dialling goes on while the line runs.
  std::vector<std::unique_ptr<Caller>> burst;
  std::atomic<bool> dialled = false;
  std::thread dialling([&] {
    for (int i = 0; i < 40; ++i) burst.push_back(std::make_unique<Caller>(port_));
    dialled = true;
  });
  const auto allHungUp = [&] {
    if (!dialled) return false;
    for (auto& caller : burst) {
      caller->Poll();
      if (!caller->HungUp()) return false;
    }
    return true;
  };
  const bool ended = board.RunUntil(allHungUp, {&first}, 20000ms);
  dialling.join();
  ASSERT_TRUE(ended);
  for (auto& caller : burst) EXPECT_EQ(caller->Heard(), "BUSY\r\n");
  EXPECT_TRUE(line->CarrierDetect());
}

TEST_F(ModemLineTest, CallerHangingUpDropsTheCarrier) {
  auto line = StartLine();
  Board board(*line);
  Caller caller(port_);
  Answer(*line, board, caller);
  caller.Close();
  ASSERT_TRUE(board.RunUntil([&] { return !line->CarrierDetect(); }));
  ASSERT_TRUE(board.RunUntil([&] { return board.received == "3\r"; }));
  WaitSet waits;
  line->PrepareWait(waits);
  EXPECT_EQ(waits.Entries().size(), 1u);
}

TEST_F(ModemLineTest, ClosingThePortHangsUpButKeepsListening) {
  auto line = StartLine();
  const int listener = line->ListenDescriptor();
  Board board(*line);
  Caller caller(port_);
  Answer(*line, board, caller);
  line->Write("Good-bye\r");
  line.reset();
  auto next = StartLine();  // serves the closing connection meanwhile
  Board idle(*next);
  ASSERT_TRUE(idle.RunUntil([&] { return caller.HungUp(); }, {&caller}));
  EXPECT_EQ(caller.Heard(), kTelnetOffer + "Good-bye\r\r\nNO CARRIER\r\n");
  EXPECT_EQ(BoundPort(listener), port_);
}

TEST_F(ModemLineTest, CallerDiallingBetweenRunsWaitsAndHearsBusy) {
  auto line = StartLine();
  const int listener = line->ListenDescriptor();
  line.reset();
  // Nobody has the port open: the call waits in the backlog, not refused.
  Caller caller(port_);
  ASSERT_TRUE(caller.Connected());
  LineTarget target{LineTarget::Kind::kTelnet, "127.0.0.1", port_, ""};
  ModemLine next(OpenTransport(target, 0), 2400);
  EXPECT_EQ(next.ListenDescriptor(), listener);
  next.Write("ATZ\r");
  next.Write("ATH1\r");
  Board board(next);
  ASSERT_TRUE(board.RunUntil([&] { return caller.HungUp(); }, {&caller}));
  // (After the telnet offer it was given while the reset modem rang.)
  EXPECT_TRUE(caller.Heard().ends_with("BUSY\r\n")) << caller.Heard();
}

TEST_F(ModemLineTest, WaitingForTheTransmitterSleepsUntilTheCallerTakesMore) {
  auto line = StartLine(LineTarget::Kind::kRaw);
  Board board(*line);
  Caller caller(port_, 4096);
  Answer(*line, board, caller);
  line->Write(std::string(1 << 20, 'x'));
  // The transmitter wait as the main loop runs it, for half a second of a
  // caller who reads nothing: a wake-up at each of the line's looks, no more.
  int wakes = 0;
  const auto end = SteadyClock::now() + 500ms;
  while (SteadyClock::now() < end && !line->TransmitterEmpty()) {
    WaitSet waits;
    line->PrepareWait(waits);
    ASSERT_TRUE(waits.WakeTime());
    const auto until = std::min(*waits.WakeTime(), end);
    TheClock().Poll(waits, std::chrono::ceil<std::chrono::milliseconds>(until - SteadyClock::now()));
    line->Service(waits);
    ++wakes;
  }
  EXPECT_LE(wakes, 8);
  EXPECT_TRUE(line->CarrierDetect());
}

// A service manager's socket: passed as descriptor 3 without a name, it
// serves COM1 instead of a socket bound anew. The caller who waits on it
// started the board: he is answered once the board is ready, not told
// BUSY while it loads with the modem off hook.
TEST_F(ModemLineTest, AdoptsAnUnnamedPassedSocketForCom1) {
  UniqueFd passed(socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(passed.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(passed.Get(), 4), 0);
  const int passedPort = BoundPort(passed.Get());
  Caller caller(passedPort);
  ASSERT_TRUE(caller.Connected());

  const pid_t child = fork();
  if (child == 0) {
    dup2(passed.Get(), 3);
    setenv("LISTEN_FDS", "1", 1);
    setenv("LISTEN_PID", std::to_string(getpid()).c_str(), 1);
    unsetenv("LISTEN_FDNAMES");
    int code = 1;
    try {
      // The configured address is elsewhere; the passed socket wins.
      LineTarget target{LineTarget::Kind::kRaw, "127.0.0.1", port_, ""};
      ModemLine line(OpenTransport(target, 0), 1200);
      line.Write("ATZ\rATH1\r");
      Board board(line);
      board.RunUntil([] { return false; }, {}, 200ms);  // loading, off hook
      line.Write("ATH0V0S0=1\r");
      line.ReadyForCalls();
      const bool answered = board.RunUntil([&] { return line.CarrierDetect(); }, {}, 10000ms);
      const bool cleared = getenv("LISTEN_FDS") == nullptr;
      if (answered && line.ListenDescriptor() == 3 && cleared) code = 0;
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Answered there and hung up when that run closed its port.
  for (int i = 0; i < 100 && !caller.HungUp(); ++i) {
    caller.Poll();
    poll(nullptr, 0, 10);
  }
  EXPECT_EQ(caller.Heard(), "\r\nNO CARRIER\r\n");
}

}  // namespace
}  // namespace platform

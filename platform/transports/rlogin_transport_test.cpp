#include "platform/transports/rlogin_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/fake_clock.h"
#include "platform/core/line_target.h"
#include "platform/core/unique_fd.h"
#include "platform/core/wait_set.h"
#include "platform/line/modem_line.h"
#include "platform/transports/open_line.h"
#include "tests/doubles/free_port.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kWindow = "\xff\xff" "ss\x00\x19\x00\x50\x00\x00\x00\x00"s;

using doubles::FreeLoopbackPort;

// An rlogin call on a real loopback connection, run on a fake clock: each
// turn is one wake-up of the main loop, and time moves only by the waits.
class RloginCall : public ::testing::Test {
 protected:
  void SetUp() override {
    const int port = FreeLoopbackPort();
    line_ = std::make_unique<ModemLine>(
        OpenTransport({LineTarget::Kind::kRlogin, "127.0.0.1", port, ""}, 0), 2400);
    line_->Write("ATZ\rATH0M1V0&C1&D2S0=1S2=128\r");
    caller_.Reset(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(caller_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const int on = 1;
    setsockopt(caller_.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Send("\0caller\0guest\0ansi/2400\0"s);
    for (int i = 0; i < 2000 && !line_->CarrierDetect(); ++i) Turn();
    ASSERT_TRUE(line_->CarrierDetect());
    received_.clear();
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(send(caller_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void Turn() {
    WaitSet waits;
    line_->PrepareWait(waits);
    auto timeout = std::chrono::milliseconds(10);
    if (waits.WakeTime()) {
      const auto due = std::chrono::ceil<std::chrono::milliseconds>(*waits.WakeTime() - clock_.Now());
      timeout = std::clamp(due, 0ms, timeout);
    }
    TheClock().Poll(waits, timeout);
    line_->Service(waits);
    received_ += line_->ReadAvailable(1000);
  }
  // Turns until `wanted` has been received (at most 2 s of the fake clock),
  // giving the caller's bytes a real moment to arrive at each turn.
  bool TurnUntil(const std::string& wanted) {
    const auto end = clock_.Now() + 2s;
    while (received_ != wanted && clock_.Now() < end) {
      Turn();
      ::poll(nullptr, 0, 1);
    }
    return received_ == wanted;
  }

  FakeClock clock_;
  ClockInUse inUse_{clock_};
  std::unique_ptr<ModemLine> line_;
  UniqueFd caller_;
  std::string received_;
};

TEST_F(RloginCall, TheStartOfAMagicEndingAReadIsDataOnceItsWaitIsOver) {
  Send("x\xff"s);
  ASSERT_TRUE(TurnUntil("x"));
  const auto held = clock_.Now();
  ASSERT_TRUE(TurnUntil("x\xff"s));
  EXPECT_GE(clock_.Now() - held, RloginConnection::kHoldLimit - 20ms);
  EXPECT_LE(clock_.Now() - held, RloginConnection::kHoldLimit + 20ms);
}

TEST_F(RloginCall, WhileAProgramHasTheLineWindowSizesAreItsData) {
  Send("a" + kWindow.substr(0, 2));
  ASSERT_TRUE(TurnUntil("a"));
  // The held start is data once the program has the line, and so is all after it.
  line_->ProgramHasLine(true);
  Send(kWindow.substr(2) + kWindow);
  ASSERT_TRUE(TurnUntil("a" + kWindow + kWindow));
  line_->ProgramHasLine(false);
  Send("b" + kWindow + "c");
  EXPECT_TRUE(TurnUntil("a" + kWindow + kWindow + "bc"));
}

}  // namespace
}  // namespace platform

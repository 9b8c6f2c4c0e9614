// The modem line's rules on a fake clock and a fake transport: what is let
// in, given up, rung, answered and told BUSY, and when a caller who takes
// too little counts as gone, without a real wait. The same line answering
// real calls over the transports is tested in
// platform/transports/answered_calls_test.cpp.
#include "platform/line/modem_line.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/fake_clock.h"
#include "platform/core/wait_set.h"
#include "platform/line/transport.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kInit = "ATH0M1V0&C1&D2S0=1S2=128\r";

// What a test sees of a connection it handed to the line.
struct FakeEnd {
  Connection::Stage stage = Connection::Stage::kHandshake;
  std::string heard;
  bool abandoned = false;
  int exitStatus = -1;
  // A caller who takes what the board writes only as the test lets him:
  // the rest waits in the connection.
  bool slow = false;
  std::string waiting;
  void Take(std::size_t count) {
    count = std::min(count, waiting.size());
    heard += waiting.substr(0, count);
    waiting.erase(0, count);
  }
};

class FakeConnection : public Connection {
 public:
  FakeConnection(CallerAddress address, std::shared_ptr<FakeEnd> end)
      : Connection(std::move(address)), end_(std::move(end)) {}
  Stage CurrentStage() const override { return end_->stage; }
  void PrepareWait(WaitSet&, bool) override {}
  void Service(const WaitSet&, bool) override {}
  std::size_t Read(char*, std::size_t) override { return 0; }
  void Write(std::string_view bytes) override { (end_->slow ? end_->waiting : end_->heard).append(bytes); }
  std::size_t Queued() const override { return end_->waiting.size(); }
  unsigned long long Delivered() const override { return end_->heard.size(); }
  std::size_t Unsent() override { return end_->waiting.size(); }
  void BeginClose(std::string lastWords, int exitStatus) override {
    end_->heard += lastWords;
    end_->exitStatus = exitStatus;
    end_->stage = Stage::kGone;
  }
  bool Done() override { return true; }
  void Abandon() override {
    end_->abandoned = true;
    end_->stage = Stage::kGone;
  }

 private:
  std::shared_ptr<FakeEnd> end_;
};

// Connections waiting to be accepted; a byte in a pipe per connection makes
// the listener poll readable, as a listening socket does.
class FakeTransport : public Transport {
 public:
  static constexpr std::chrono::milliseconds kLimit{10000};
  FakeTransport() { EXPECT_EQ(pipe(fds_), 0); }
  ~FakeTransport() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  int ListenDescriptor() const override { return fds_[0]; }
  std::unique_ptr<Connection> Accept() override {
    if (waiting_.empty()) return nullptr;
    char byte;
    EXPECT_EQ(read(fds_[0], &byte, 1), 1);
    auto next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    return next;
  }
  std::chrono::milliseconds HandshakeLimit() const override { return kLimit; }
  bool CallsAfterHandshakeOnly() const override { return fetches; }
  bool fetches = false;  // as the web line's page fetches

  std::shared_ptr<FakeEnd> Dial(const std::string& address) {
    auto end = std::make_shared<FakeEnd>();
    waiting_.push_back(std::make_unique<FakeConnection>(CallerAddress{address, false}, end));
    EXPECT_EQ(write(fds_[1], "c", 1), 1);
    return end;
  }

 private:
  int fds_[2];
  std::vector<std::unique_ptr<Connection>> waiting_;
};

// The modem line's rules on a fake clock and a fake transport: what is let
// in, given up, rung, answered and told BUSY, without a real wait.
class ModemLineRules : public ::testing::Test {
 protected:
  ModemLineRules() {
    auto transport = std::make_unique<FakeTransport>();
    transport_ = transport.get();
    ModemLine::Limits limits;
    limits.handshakesPerAddress = 2;
    line_ = std::make_unique<ModemLine>(std::move(transport), 2400, limits);
    line_->Write(kInit);
    line_->ReadAvailable(1000);
  }
  // One wake-up of the main loop, `later` after the last.
  void Turn(std::chrono::milliseconds later = 0ms) {
    clock_.Tick(later);
    WaitSet waits;
    line_->PrepareWait(waits);
    TheClock().Poll(waits, 0ms);
    line_->Service(waits);
    received_ += line_->ReadAvailable(1000);
  }

  // A caller dialled, rung and connected.
  std::shared_ptr<FakeEnd> Call() {
    auto caller = transport_->Dial("192.0.2.7");
    Turn();
    caller->stage = Connection::Stage::kCall;
    Turn();
    Turn(HayesModem::kRingInterval);
    EXPECT_TRUE(line_->CarrierDetect());
    received_.clear();
    return caller;
  }

  FakeClock clock_;
  ClockInUse inUse_{clock_};
  FakeTransport* transport_ = nullptr;
  std::unique_ptr<ModemLine> line_;
  std::string received_;
};

TEST_F(ModemLineRules, UnfinishedHandshakesAreLimitedPerAddressAndGivenUpInTime) {
  auto first = transport_->Dial("127.0.0.1");
  auto second = transport_->Dial("127.0.0.1");
  auto third = transport_->Dial("127.0.0.1");
  auto other = transport_->Dial("::1");
  Turn();
  EXPECT_FALSE(first->abandoned);
  EXPECT_FALSE(second->abandoned);
  EXPECT_TRUE(third->abandoned);
  EXPECT_FALSE(other->abandoned);
  Turn(FakeTransport::kLimit - 1ms);
  EXPECT_FALSE(first->abandoned);
  Turn(1ms);
  EXPECT_TRUE(first->abandoned && second->abandoned && other->abandoned);
  EXPECT_EQ(received_, "");
  // Their places are free again.
  auto again = transport_->Dial("127.0.0.1");
  Turn();
  EXPECT_FALSE(again->abandoned);
}

TEST_F(ModemLineRules, AFinishedHandshakeRingsAndALaterOneHearsBusy) {
  auto caller = transport_->Dial("127.0.0.1");
  Turn();
  caller->stage = Connection::Stage::kCall;
  Turn();
  EXPECT_EQ(received_, "2\r");
  Turn(HayesModem::kRingInterval);
  EXPECT_EQ(received_, "2\r10\r");
  EXPECT_TRUE(line_->CarrierDetect());
  EXPECT_EQ(clock_.Elapsed(), HayesModem::kRingInterval);

  auto late = transport_->Dial("::1");
  Turn();
  late->stage = Connection::Stage::kCall;
  Turn();
  EXPECT_EQ(late->heard, "BUSY\r\n");
  EXPECT_EQ(late->exitStatus, 1);
  line_->Write("Bye\r");
  EXPECT_TRUE(line_->CarrierDetect());
  // The board closes the port: the call ends as it should.
  line_.reset();
  EXPECT_EQ(caller->heard, "Bye\r\r\nNO CARRIER\r\n");
  EXPECT_EQ(caller->exitStatus, 0);
  EXPECT_FALSE(caller->abandoned);
}

TEST_F(ModemLineRules, FetchesPushOutTheOldestAndOnlyCallsAreCounted) {
  transport_->fetches = true;
  // Ten from one address, two unfinished at most: the newest stay.
  std::vector<std::shared_ptr<FakeEnd>> fetches;
  for (int i = 0; i < 10; ++i) fetches.push_back(transport_->Dial("192.0.2.50"));
  Turn();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fetches[i]->abandoned, i < 8) << i;
  // Beyond the bound of all, the line goes on accepting and the oldest go.
  std::vector<std::shared_ptr<FakeEnd>> many;
  for (int i = 0; i < 70; ++i) many.push_back(transport_->Dial("192.0.3." + std::to_string(i)));
  for (int turn = 0; turn < 6; ++turn) Turn();
  EXPECT_TRUE(fetches[9]->abandoned);
  EXPECT_TRUE(many[5]->abandoned);
  EXPECT_FALSE(many[6]->abandoned);
  EXPECT_FALSE(many[69]->abandoned);
  // None of those was counted; four calls from one address within the
  // window are: the first rings, two hear BUSY, the fourth is refused.
  std::vector<std::shared_ptr<FakeEnd>> calls;
  for (int i = 0; i < 4; ++i) {
    calls.push_back(transport_->Dial("192.0.2.50"));
    Turn();
    calls.back()->stage = Connection::Stage::kCall;
    Turn();
  }
  EXPECT_EQ(received_, "2\r");
  EXPECT_EQ(calls[1]->heard, "BUSY\r\n");
  EXPECT_EQ(calls[2]->heard, "BUSY\r\n");
  EXPECT_TRUE(calls[3]->abandoned);
  EXPECT_EQ(calls[3]->heard, "");
}

TEST_F(ModemLineRules, ACallerWhoTakesNothingForTheStallLimitCountsAsGone) {
  auto caller = Call();
  caller->slow = true;
  line_->Write(std::string(1000, 'x'));
  EXPECT_FALSE(line_->TransmitterEmpty());
  Turn();
  Turn(ModemLine::Limits{}.stall - 1ms);
  EXPECT_TRUE(line_->CarrierDetect());
  Turn(1ms);
  EXPECT_FALSE(line_->CarrierDetect());
  EXPECT_TRUE(caller->abandoned);
  EXPECT_EQ(received_, "3\r");
  EXPECT_TRUE(line_->TransmitterEmpty());
}

TEST_F(ModemLineRules, ACallerWhoTakesATrickleOfWhatWaitsCountsAsGone) {
  auto caller = Call();
  caller->slow = true;
  line_->Write(std::string(4 * kCallerQueueLimit, 'x'));
  // Some bytes at every turn: never a stall, but far less than waits.
  for (int turn = 0; turn < 70 && line_->CarrierDetect(); ++turn) {
    caller->Take(16);
    Turn(1s);
  }
  EXPECT_FALSE(line_->CarrierDetect());
  EXPECT_GT(caller->heard.size(), 0u);
  EXPECT_EQ(received_, "3\r");
}

TEST_F(ModemLineRules, ASlowCallerWhoKeepsTakingStaysConnected) {
  auto caller = Call();
  caller->slow = true;
  const std::size_t total = 8 * kCallerQueueLimit;
  line_->Write(std::string(total, 'y'));
  // A little over the queue's bound a minute, for several minutes.
  while (!caller->waiting.empty()) {
    caller->Take(kCallerQueueLimit / 50);
    Turn(1s);
    ASSERT_TRUE(line_->CarrierDetect()) << caller->heard.size();
  }
  EXPECT_EQ(caller->heard.size(), total);
  EXPECT_TRUE(line_->TransmitterEmpty());
}

}  // namespace
}  // namespace platform

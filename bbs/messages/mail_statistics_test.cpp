#include "bbs/messages/mail_statistics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/message_base.h"

namespace bbs {
namespace {

// A local screen that only remembers what was written to it.
class RecordingConsole : public platform::Console {
 public:
  explicit RecordingConsole(std::string& written) : written_(written) {}
  void Write(std::string_view bytes) override { written_ += bytes; }
  void WriteAt(int, int, std::string_view bytes) override { written_ += bytes; }
  void Clear() override {}
  void MoveCursor(int, int) override {}
  bool KeyWaiting() override { return false; }
  std::string ReadKey() override { return ""; }
  bool TakeHotKey() override { return false; }
  int InputDescriptor() override { return -1; }
  void Suspend() override {}
  void Resume() override {}
  bool Headless() const override { return true; }

 private:
  std::string& written_;
};

bool purgeGoesOn = false;

// The purge calls the quiet pass and goes on from its return.
Step PurgeDone() {
  purgeGoesOn = true;
  EndRun(RunEnd::kExit);
}
Step Purge() {
  QUIETSTAT = 1;
  return Call(MailStatistics, PurgeDone);
}

class QuietStatistics : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("korvo-stats-" + std::to_string(::getpid()) + "-" +
                  std::to_string(GetParam().first));
    std::filesystem::create_directories(directory_);
    MAXMSGS = 5;
    MSGHEADERS.Open((directory_ / "KORVOMSG.HDR").string(), formats::kMessageHeaderLength);
    SCREEN = std::make_unique<RecordingConsole>(written_);
    ONLINE = "W";
    UNM = std::string("ANN ADAMS").append(21, ' ');
  }
  void TearDown() override {
    MSGHEADERS.Close();
    SCREEN.reset();
    std::filesystem::remove_all(directory_);
  }

  std::filesystem::path directory_;
  std::string written_;
};

// The purge's recount: MHIGH from the slots in use, no output, and the
// way back to the purge that called it.
TEST_P(QuietStatistics, CountsWithoutOutputAndGoesOnWhereAsked) {
  auto [used, high] = GetParam();
  for (int slot = 1; slot <= MAXMSGS; ++slot) {
    formats::MessageHeader header;
    header.from = "BOB BROWN";
    header.to = "ANN ADAMS";
    header.serial = static_cast<std::int16_t>(slot <= used ? slot : 0);
    WriteHeaderAt(slot, header);
  }
  MAILDUE = "Y";
  purgeGoesOn = false;
  EXPECT_EQ(RunStepsToEnd(Purge), RunEnd::kExit);
  EXPECT_TRUE(purgeGoesOn);
  EXPECT_EQ(MHIGH, high);
  EXPECT_EQ(QUIETSTAT, 0);
  EXPECT_EQ(MAILDUE, "N");
  EXPECT_EQ(written_, "");
}

INSTANTIATE_TEST_SUITE_P(Slots, QuietStatistics,
                         ::testing::Values(std::pair{3, 3}, std::pair{5, 5}, std::pair{0, 0}));

}  // namespace
}  // namespace bbs

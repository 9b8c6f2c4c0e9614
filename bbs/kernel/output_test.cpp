#include "bbs/kernel/output.h"

#include <gtest/gtest.h>

#include "tests/doubles/shown_text.h"

#include <memory>
#include <string>

#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_part.h"
#include "bbs/kernel/session_state.h"
#include "platform/core/fake_clock.h"
#include "tests/doubles/key_print.h"
#include "tests/doubles/scripted_call.h"

namespace bbs {
namespace {

using doubles::kPagePrompt;

const std::string kResumed = " \r\n\r\r\n\r==============<<AUTO RESUME>>==============\a\r\r\n\r";

// A line that ends a page, shown to a remote caller with the timers on.
class PagePause : public ::testing::Test {
 protected:
  PagePause() {
    ResetSessionParts();
    COMPORT = std::make_unique<doubles::ScriptedLine>(script_);
    CALL.presence = Presence::kRemote;
  }
  ~PagePause() override {
    COMPORT.reset();
    ResetSessionParts();
  }
  // Shows the line; false when the board still waited with the script used up.
  bool Shown() {
    CALL.pauseAfterLine = true;
    try {
      Show("LAST OF THE PAGE");
      return true;
    } catch (const doubles::AtPrompt&) {
      return false;
    }
  }

  platform::FakeClock clock_;
  platform::ClockInUse fakeTime_{clock_};
  std::shared_ptr<doubles::CallScript> script_ = std::make_shared<doubles::CallScript>();
};

TEST_F(PagePause, NobodyAnsweringResumesAndStopsTheListing) {
  script_->Pause(7000);
  ASSERT_TRUE(Shown()) << "no resume";
  EXPECT_EQ(CALL.KEY, platform::Key::Typed('S'));
  EXPECT_FALSE(CALL.pauseAfterLine);
  EXPECT_EQ(script_->Caller(), "LAST OF THE PAGE\r\r\n" + kPagePrompt + kResumed + "\r\n\r");
  // 6,000 polls, with a wait between each two.
  EXPECT_EQ(script_->BoardWaited(), 5999);
}

TEST_F(PagePause, AKeyJustInTimeGoesOn) {
  script_->Pause(5998);
  script_->Type("\r");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(CALL.KEY, platform::Key::Typed('\r'));
  EXPECT_EQ(script_->Caller(), "LAST OF THE PAGE\r\r\n" + kPagePrompt + "\r\n\r");
}

// A console function key ends the pause as any key does, and leaves the
// listing going (it is neither stop nor non-stop).
TEST_F(PagePause, AConsoleFunctionKeyGoesOn) {
  SCREEN = std::make_unique<doubles::RecordingConsole>(script_);
  script_->Pause(10);
  script_->Press(std::string("\0\x3B", 2));
  const bool shown = Shown();
  SCREEN.reset();
  ASSERT_TRUE(shown);
  EXPECT_EQ(CALL.KEY, platform::Key::Function(59));
  EXPECT_EQ(script_->Caller(), "LAST OF THE PAGE\r\r\n" + kPagePrompt + "\r\n\r");
}

TEST_F(PagePause, WithTheTimersOffThePauseWaitsForAKey) {
  CALL.timersOff = true;
  script_->Pause(9000);
  script_->Type("\r");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(CALL.KEY, platform::Key::Typed('\r'));
  EXPECT_EQ(script_->Caller().find("AUTO RESUME"), std::string::npos);
}

}  // namespace
}  // namespace bbs

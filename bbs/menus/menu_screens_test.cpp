// The main menu's screens (O, I) and the colour switch (C), in-process:
// which file each shows, from the plain or the colour directory, and what
// the activity log keeps of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kAnyKey;
using doubles::kLine;
using doubles::kMenuPrompt;

class Screens : public ::testing::Test {
 protected:
  Screens() {
    session_.LogOn(session_.AddUser("JOE CALLER", "PW", 100));
    // Screens of our own, one line each, plain and in colour.
    for (const char* name : {"BBSLIST", "SYSINFO", "MENU"}) {
      session_.site().Write(std::string(name) + ".TXT", std::string("PLAIN ") + name + "\r\n");
      session_.site().Write(std::string("ANSI/") + name + ".TXT", std::string("\x1B[1;32mCOLOUR ") + name + "\r\n");
    }
  }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }
  BoardSession session_;
};

TEST_F(Screens, BbsNumbersAndSystemInfoThenTheKeyAndTheMenu) {
  auto& script = session_.script();
  script.Type("o", kMenuPrompt);
  script.Type("x", kAnyKey);
  script.Type("i", kMenuPrompt);
  script.Type("x", kAnyKey);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  EXPECT_TRUE(Shown(0).starts_with("BBS Numbers" + kLine)) << Shown(0);
  EXPECT_NE(Shown(0).find("PLAIN BBSLIST" + kLine), std::string::npos) << Shown(0);
  EXPECT_TRUE(Shown(0).ends_with(kAnyKey)) << Shown(0);
  EXPECT_NE(Shown(1).find("PLAIN MENU"), std::string::npos) << Shown(1);
  EXPECT_NE(Shown(2).find("PLAIN SYSINFO" + kLine), std::string::npos) << Shown(2);
  // BBS Numbers logs when the key is pressed; System Info when chosen.
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  EXPECT_EQ(events, (std::vector<std::string>{" User Read BBS List", " Looked at Sys.Info"}));
}

TEST_F(Screens, ColourSwitchesTheScreensDirectoryBothWays) {
  auto& script = session_.script();
  script.Type("c", kMenuPrompt);
  script.Type("i", kMenuPrompt);
  script.Type("x", kAnyKey);
  script.Type("c", kMenuPrompt);
  script.Type("i", kMenuPrompt);
  script.Type("x", kAnyKey);
  ASSERT_TRUE(session_.Run(MainMenu).atPrompt);
  EXPECT_NE(Shown(0).find("\x1B[1;33mColor ON" + kLine), std::string::npos) << Shown(0);
  EXPECT_NE(Shown(0).find("COLOUR MENU"), std::string::npos) << Shown(0);
  EXPECT_NE(Shown(1).find("COLOUR SYSINFO"), std::string::npos) << Shown(1);
  EXPECT_NE(Shown(3).find("\x1B[8m\x1B[0mColor Off" + kLine), std::string::npos) << Shown(3);
  EXPECT_NE(Shown(3).find("PLAIN MENU"), std::string::npos) << Shown(3);
  EXPECT_NE(Shown(4).find("PLAIN SYSINFO"), std::string::npos) << Shown(4);
  EXPECT_EQ(CALL.SD, SITE.DATADIR);
}

}  // namespace
}  // namespace bbs

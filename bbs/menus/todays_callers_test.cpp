// Today's callers (main menu L), in-process: each entry's line, the page
// prompt every 23 entries, the stop key, and names stored with control
// bytes shown without them.
#include "bbs/menus/todays_callers.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/return_points.h"
#include "platform/clock.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kLine = "\r\r\n\r";
const std::string kPagePrompt = "==(S)top==(N)onstop==(P)ause==(CR)/Cont==";
const std::string kAnyKey = "Press any key to continue .....";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class TodaysCallers : public ::testing::Test {
 protected:
  void Callers(int count, const std::string& first = "CALLER 1") {
    std::string list = first + "\r\n09:00:00\r\n09:30:00\r\n";
    for (int n = 2; n <= count; ++n) list += "CALLER " + std::to_string(n) + "\r\n10:00:00\r\n10:05:00\r\n";
    session_.site().Write("KORVOLOG.DAT", list);
  }
  std::string Run() {
    const doubles::Outcome outcome = session_.Run(ListTodaysCallers);
    EXPECT_TRUE(outcome.atPrompt) << outcome.stalledOn;
    return session_.script().Caller();
  }
  BoardSession session_;
};

TEST_F(TodaysCallers, EachEntryIsItsTimesAndName) {
  Callers(2, "ANN \x1B]0;TITLE\a\x1B[2JADAMS");
  session_.script().Type("x", kAnyKey);
  const std::string shown = Run();
  EXPECT_TRUE(shown.starts_with(" " + kLine + "Today's Date : " + platform::DateText() + kLine +
                                "Use (P) or (S) to PAUSE or STOP Anytime !\r\n" + kLine +
                                "09:00:00 - 09:30:00 == ANN ]0;TITLE[2JADAMS" + kLine +
                                "10:00:00 - 10:05:00 == CALLER 2" + kLine + " " + kLine + "**** End Of List ****" +
                                kLine + kAnyKey))
      << shown;
}

TEST_F(TodaysCallers, PausesAfterEvery23AndTheStopKeyGoesToTheMenu) {
  Callers(50);
  session_.script().Type("\r", kPagePrompt);
  session_.script().Type("s", kPagePrompt);
  const std::string shown = Run();
  EXPECT_EQ(Count(shown, kPagePrompt), 2u);
  EXPECT_NE(shown.find("== CALLER 23\r\r\n" + kPagePrompt), std::string::npos) << shown;
  EXPECT_NE(shown.find("== CALLER 46\r\r\n" + kPagePrompt), std::string::npos) << shown;
  EXPECT_EQ(shown.find("CALLER 47"), std::string::npos);
  EXPECT_EQ(shown.find("End Of List"), std::string::npos);
}

}  // namespace
}  // namespace bbs

#include "bbs/messages/mail_state.h"
#include "bbs/messages/mail_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/return_points.h"
#include "bbs/messages/message_base.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::kAnyKey;
using doubles::kLine;
using doubles::kMenuPrompt;

bool purgeGoesOn = false;

// The purge calls the quiet pass and goes on from its return.
Step PurgeDone() {
  purgeGoesOn = true;
  EndRun(RunEnd::kExit);
}
Step Purge() {
  MAIL.QUIETSTAT = 1;
  return Call(MailStatistics, PurgeDone);
}

class QuietStatistics : public ::testing::TestWithParam<std::pair<int, int>> {};

// The purge's recount: MHIGH from the slots in use, no output, and the
// way back to the purge that called it.
TEST_P(QuietStatistics, CountsWithoutOutputAndGoesOnWhereAsked) {
  doubles::SiteOptions options;
  options.maxMessages = 5;
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, options);
  session.LogOn(session.AddUser("ANN ADAMS", "PW", 20));
  auto [used, high] = GetParam();
  for (int slot = 1; slot <= SITE.MAXMSGS; ++slot) {
    formats::MessageHeader header;
    header.from = "BOB BROWN";
    header.to = "ANN ADAMS";
    header.serial = static_cast<std::int16_t>(slot <= used ? slot : 0);
    WriteHeaderAt(slot, header);
  }
  CALL.newMailDue = true;
  purgeGoesOn = false;
  EXPECT_EQ(session.Run(Purge).end, RunEnd::kExit);
  EXPECT_TRUE(purgeGoesOn);
  EXPECT_EQ(MAIL.MHIGH, high);
  EXPECT_EQ(MAIL.QUIETSTAT, 0);
  EXPECT_FALSE(CALL.newMailDue);
  EXPECT_EQ(session.script().Caller(), "");
  EXPECT_EQ(session.script().Local(), "");
}

INSTANTIATE_TEST_SUITE_P(Slots, QuietStatistics,
                         ::testing::Values(std::pair{3, 3}, std::pair{5, 5}, std::pair{0, 0}));

const std::string kMailQuestion = "Read Your Mail Now (Y/N) ? \a";
const std::string kChoice = "Enter Your Choice => ";

struct Counts {
  int high, toYou, byYou, newOnes, publicOnes, privateOnes, marked;
};

// The lines of the statistics, from "Please wait ..." to the key prompt.
std::string Statistics(const Counts& c) {
  const std::string rule(36, '=');
  std::string shown;
  for (const std::string& line :
       {std::string("Please wait ...\r\n"), "Messages start at #1 and end at # " + std::to_string(c.high) + "\r\n",
        rule, "Mail Waiting, Addressed to You : " + std::to_string(c.toYou),
        "Number of Messages Left by You : " + std::to_string(c.byYou),
        "New Messages Since Last Logon  : " + std::to_string(c.newOnes),
        "Public Messages Posted are     : " + std::to_string(c.publicOnes),
        "Private Messages Posted are    : " + std::to_string(c.privateOnes),
        "Total Received & Marked Delete : " + std::to_string(c.marked), rule + "\r\n"}) {
    shown += line + kLine;
  }
  return shown + kAnyKey;
}

// The numbers of the messages the reader showed in a stretch of the call.
std::vector<int> Numbers(const std::string& text) { return doubles::ShownNumbers(text, "Msg Number :"); }

// Slot order is serial order: serials 1 to 7. The caller is XAVIER X,
// whose reference is 4.
class MixedBase : public ::testing::Test {
 protected:
  explicit MixedBase(int level = 20) : session_(doubles::BoardSession::Who::kCaller, Options()) {
    formats::UserRecord xavier;
    xavier.name = "XAVIER X";
    xavier.password = "PW";
    xavier.level = static_cast<std::int16_t>(level);
    xavier.refNumber = 4;
    session_.LogOn(session_.AddUser(xavier));
    session_.PutMessage("XAVIER X", "ALL", 1, "Mine, public", {"x"});
    session_.PutMessage("ANN ADAMS", "XAVIER X", 0, "To Xavier, private", {"Private to you."});
    session_.PutMessage("ANN ADAMS", "XAVIER X", -1, "To Xavier, already read", {"x"});
    session_.PutMessage("BOB BROWN", "ALL", 2, "In the inner circle", {"x"});
    session_.PutMessage("ANN ADAMS", "BOB BROWN", 0, "Not for Xavier", {"x"});
    session_.PutMessage("XAVIER X", "BOB BROWN", 0, "Mine, private", {"x"});
    session_.PutMessage("BOB BROWN", "XAVIER X", 1, "To Xavier, public", {"Public to you."});
  }
  static doubles::SiteOptions Options() {
    doubles::SiteOptions options;
    options.maxLines = 3;
    options.conferences = {{"General", 10}, {"Inner Circle", 6000}};
    return options;
  }
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string Shown(std::size_t typing) { return session_.script().CallerAfter(typing); }

  doubles::BoardSession session_;
  std::size_t typed_ = 0;
};

class MixedBaseAtLevel : public MixedBase, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  MixedBaseAtLevel() : MixedBase(GetParam().first) {}
};

// Every count of a mixed base; from level 4990 the private message
// "Not for Xavier" (serial 5, from his reference on) is new for him too.
// No is the answer to the mail waiting: the files stay as they were.
TEST_P(MixedBaseAtLevel, CountsEveryKindOfMessage) {
  const std::string headers = session_.site().Read(formats::kMessageHeaderFile);
  const std::size_t key = Type("x", kAnyKey);
  const std::size_t no = Type("n", kMailQuestion);
  EXPECT_TRUE(session_.Run(MailStatistics).atPrompt);
  EXPECT_EQ(session_.script().Caller().substr(0, session_.script().Caller().find(kAnyKey) + kAnyKey.size()),
            " " + kLine + Statistics({7, 2, 2, GetParam().second, 3, 3, 1}));
  EXPECT_EQ(Shown(key), "\r\n\r\r\n\r" + kMailQuestion);
  EXPECT_EQ(Shown(no).rfind("No" + kLine + " " + kLine, 0), 0u);
  EXPECT_NE(Shown(no).find(kMenuPrompt), std::string::npos);
  EXPECT_EQ(MAIL.MHIGH, 7);
  EXPECT_EQ(session_.site().Read(formats::kMessageHeaderFile), headers);
}

INSTANTIATE_TEST_SUITE_P(Levels, MixedBaseAtLevel, ::testing::Values(std::pair{20, 3}, std::pair{4990, 4}));

// Yes reads the mail addressed to the caller only, marks it as received,
// and the walk goes on to the last slot; then no mail is waiting.
TEST_F(MixedBase, ReadingTheMailWaitingMarksItAndLeavesNoneWaiting) {
  const std::string headers = session_.site().Read(formats::kMessageHeaderFile);
  Type("x", kAnyKey);
  const std::size_t yes = Type("y", kMailQuestion);
  const std::size_t next = Type("n", kChoice);
  const std::size_t end = Type("n", kChoice);
  Type("m", kMenuPrompt);
  const std::size_t again = Type("x", kAnyKey);
  EXPECT_TRUE(session_.Run(MailStatistics).atPrompt);
  EXPECT_EQ(Shown(yes).rfind("Yes\r\n" + kLine + "(S)top, (P)ause, or (N)ext\r\n", 0), 0u) << Shown(yes);
  EXPECT_EQ(Numbers(Shown(yes)), std::vector<int>{2});
  EXPECT_NE(Shown(yes).find("Private to you."), std::string::npos);
  // The marked message 3 and the others' messages 4 to 6 are passed over.
  EXPECT_EQ(Shown(next).rfind("Next message" + kLine, 0), 0u);
  EXPECT_EQ(Numbers(Shown(next)), std::vector<int>{7});
  EXPECT_NE(Shown(end).find("Next message" + kLine + " " + kLine + "End of Messages" + kLine), std::string::npos);
  EXPECT_NE(Shown(end).find(kMenuPrompt), std::string::npos);
  const std::string recount = Shown(again - 1);
  EXPECT_EQ(recount.substr(recount.size() - Statistics({7, 0, 2, 2, 2, 2, 3}).size()),
            Statistics({7, 0, 2, 2, 2, 2, 3}));
  EXPECT_EQ(Shown(again).find(kMailQuestion), std::string::npos);
  EXPECT_NE(Shown(again).find(kMenuPrompt), std::string::npos);
  EXPECT_EQ(session_.site().Read(formats::kMessageHeaderFile), doubles::Marked(headers, {2, 7}));
  const std::vector<std::string> events = doubles::ActivityEvents(session_.site());
  EXPECT_EQ(std::count(events.begin(), events.end(), " Read New Mail"), 1);
}

// In a full base the highest message is the last slot; the scan and the
// reader take it and end after it without waiting.
TEST(FullBase, EndsAtItsLastSlot) {
  doubles::SiteOptions options;
  options.maxMessages = 10;
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, options);
  formats::UserRecord dan;
  dan.name = "DAN DOE";
  dan.password = "PW";
  dan.level = 20;
  dan.refNumber = 11;
  session.LogOn(session.AddUser(dan));
  for (int n = 1; n <= 10; ++n) session.PutMessage("BOB BROWN", "ALL", 1, "Number " + std::to_string(n), {"x"});
  MAIL.MHIGH = 0;
  auto& script = session.script();
  const std::size_t key = 0;
  script.Type("x", kAnyKey);
  script.Type("s", kMenuPrompt);
  script.Type("11\r", "Start Scan at Mssg # (or <CR>/Exit) => ");
  const std::size_t scan = 3;
  script.Type("10\r", "Start Scan at Mssg # (or <CR>/Exit) => ");
  script.Type("r", kMenuPrompt);
  script.Type("g", "<CR>=Quit => ");
  script.Type("10\r", "Begin Reading Mssg # (or <CR>/Exit) => ");
  const std::size_t read = 7;
  script.Type("n", kChoice);
  EXPECT_TRUE(session.Run(MailStatistics).atPrompt);
  EXPECT_EQ(script.Caller().substr(0, script.Caller().find(kAnyKey) + kAnyKey.size()),
            " " + kLine + Statistics({10, 0, 0, 0, 10, 0, 0}));
  EXPECT_EQ(script.CallerAfter(key).rfind("\r\n\r\r\n\r \r\r\n\r", 0), 0u);
  EXPECT_EQ(script.CallerAfter(key).find(kMailQuestion), std::string::npos);
  EXPECT_NE(script.CallerAfter(2).find("No such message number !"), std::string::npos);
  EXPECT_NE(script.CallerAfter(scan).find("Message Number  : 10\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(scan).find("Subject Matter  : Number 10"), std::string::npos);
  EXPECT_EQ(script.CallerAfter(scan).find(kAnyKey), std::string::npos);
  EXPECT_NE(script.CallerAfter(scan).find(kMenuPrompt), std::string::npos);
  EXPECT_EQ(script.CallerAfter(read).rfind("Next message" + kLine + " " + kLine + "End of Messages" + kLine, 0), 0u);
  EXPECT_NE(script.CallerAfter(read).find(kMenuPrompt), std::string::npos);
}

}  // namespace
}  // namespace bbs

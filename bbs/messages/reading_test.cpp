#include "bbs/messages/reading.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "bbs/kernel/current_user.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/net_link_file.h"
#include "bbs/users/user_file.h"
#include "formats/fields.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::AfterLast;
using doubles::kMenuPrompt;
using doubles::Marked;

const std::string kSelect = "Select (G)lobal/(S)elective Search, <CR>=Quit => ";
const std::string kReadStart = "Begin Reading Mssg # (or <CR>/Exit) => ";
const std::string kChoice = "Enter Your Choice => ";

class Reader : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.PutMessage("ANN ADAMS", "ALL", 1, "Anybody there?", {"Hello?"});
    session_.PutMessage("ANN ADAMS", "ALL", 1, "Second", {"Two."});
  }
  void ReadFromTheFirst() {
    script().Type("r", kMenuPrompt);
    script().Type("g", kSelect);
    script().Type("1\r", kReadStart);
  }
  doubles::CallScript& script() { return session_.script(); }

  BoardSession session_;
};

// The reply is a message entry called by the reader: it goes to the
// sender, and once saved the reading goes on after the message replied to
// and reaches the reply itself in the next free slot.
TEST(Reply, GoesToTheSenderAndTheReadingGoesOn) {
  const std::string subject = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // the whole 30 characters
  BoardSession session;
  const int ann = session.AddUser("ANN ADAMS", "PW", 20);
  session.LogOn(session.AddUser("DAN DOE", "PW", 20));
  session.PutMessage("ANN ADAMS", "ALL", 1, subject, {"Anybody there?"});
  session.PutMessage("ANN ADAMS", "ALL", 1, "Second", {"Two."});
  auto& script = session.script();
  script.Type("r", kMenuPrompt);
  script.Type("g", kSelect);
  script.Type("1\r", kReadStart);
  const std::size_t reply = 3;
  script.Type("r", kChoice);
  script.Type("1\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
  script.Type("Yes, here.\r", "  1>");
  script.Type("\r", "  2>");
  const std::size_t saved = 7;
  script.Type("s", "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
  const std::size_t next = 8;
  script.Type("n", kChoice);
  const std::size_t end = 9;
  script.Type("n", kChoice);
  script.Type("\r", kSelect);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  EXPECT_EQ(script.CallerAfter(reply).rfind("Reply\r\r\n\rPlease wait.....Verifying User !", 0), 0u);
  const std::string afterSave = AfterLast(script.CallerAfter(saved), "Message saved");
  EXPECT_NE(afterSave.find("Next message\r\r\n\r"), std::string::npos) << afterSave;
  EXPECT_NE(afterSave.find("Msg Number : 2\r"), std::string::npos) << afterSave;
  EXPECT_NE(script.CallerAfter(next).find("Msg Number : 3\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(next).find("Subject    : R:" + subject.substr(0, 28) + "\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(end).find("Sorry, Private Mail\r\n\r\r\n\r \r\r\n\r" + kSelect), std::string::npos)
      << script.CallerAfter(end);
  EXPECT_NE(script.Caller().rfind(kMenuPrompt), std::string::npos);
  const formats::MessageHeader stored = HeaderAt(3);
  EXPECT_EQ(stored.subject, "R:" + subject.substr(0, 28));
  EXPECT_EQ(stored.from, formats::PadText("DAN DOE", 30));
  EXPECT_EQ(stored.to, formats::PadText("ANN ADAMS", 30));
  EXPECT_EQ(stored.conference, 1);
  EXPECT_EQ(stored.serial, 3);
  // The addressee has one message waiting.
  USER.UREC = ann;
  ReadUserRecord();
  EXPECT_EQ(USER.UMW, 1);
}

// The start number must lie from 1 to the highest message; Enter leaves
// for the menu, and so does Stop at the reader's choice.
TEST_F(Reader, TheStartNumberAndStop) {
  session_.LogOn(session_.AddUser("DAN DOE", "PW", 20));
  std::size_t typed = 0;
  auto type = [&](const std::string& keys, const std::string& after) {
    script().Type(keys, after);
    return typed++;
  };
  type("r", kMenuPrompt);
  type("g", kSelect);
  const std::vector<std::size_t> refused{type("0\r", kReadStart), type("3\r", kReadStart)};
  const std::size_t read = type("2\r", kReadStart);
  const std::size_t stop = type("s", kChoice);
  type("r", kMenuPrompt);
  type("g", kSelect);
  const std::size_t leave = type("\r", kReadStart);
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  for (std::size_t typing : refused) {
    const std::string shown = script().CallerAfter(typing);
    EXPECT_EQ(shown.substr(shown.find("\r\n\r") + 3),
              " \r\r\n\rBad Number, Try Again...\r\r\n\rMessages start at #1 and end at # 2\r\r\n\r" + kReadStart);
  }
  EXPECT_NE(script().CallerAfter(read).find("Msg Number : 2\r"), std::string::npos);
  EXPECT_EQ(script().CallerAfter(stop).rfind("Stop reading\r\r\n\r", 0), 0u) << script().CallerAfter(stop);
  EXPECT_NE(script().CallerAfter(stop).find(kMenuPrompt), std::string::npos);
  EXPECT_NE(script().CallerAfter(leave).find(kMenuPrompt), std::string::npos);
  EXPECT_EQ(script().CallerAfter(leave).find("Msg Number"), std::string::npos);
}

// A reply to a sender who is no user asks for the addressee again; Enter
// there makes it a message to ALL, which raises nobody's waiting count,
// not even that of the addressee of a reply before it.
TEST(Reply, ToANonUserRetypedAsAllCountsForNobody) {
  BoardSession session;
  const int ann = session.AddUser("ANN ADAMS", "PW", 20);
  session.LogOn(session.AddUser("DAN DOE", "PW", 20));
  session.PutMessage("ANN ADAMS", "ALL", 1, "Hello", {"Hi."});
  session.PutMessage("EVE EAST", "ALL", 1, "Gone away", {"Bye."});
  auto& script = session.script();
  const std::string conference = "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ";
  const std::string commands = "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ";
  script.Type("r", kMenuPrompt);
  script.Type("g", kSelect);
  script.Type("1\r", kReadStart);
  script.Type("r", kChoice);
  script.Type("1\r", conference);
  script.Type("Hi Ann.\r\r", "  1>");
  script.Type("s", commands);
  const std::size_t reply = 7;
  script.Type("r", kChoice);
  script.Type("\r", "Address To: [Examp:SYSOP/JOHN DOE/(CR=ALL)] => ");
  script.Type("1\r", conference);
  script.Type("Where to?\r\r", "  1>");
  const std::size_t saved = 11;
  script.Type("s", commands);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  EXPECT_NE(script.CallerAfter(reply).find("Please wait.....Verifying User !\r\n\r\r\n\rNon-User or Re-spell name.\a"),
            std::string::npos)
      << script.CallerAfter(reply);
  EXPECT_NE(script.CallerAfter(saved).find("Next message"), std::string::npos);
  EXPECT_EQ(HeaderAt(3).to, formats::PadText("ANN ADAMS", 30));
  const formats::MessageHeader stored = HeaderAt(4);
  EXPECT_EQ(stored.to, formats::PadText("ALL", 30));
  EXPECT_EQ(stored.subject, formats::PadText("R:Gone away", 30));
  USER.UREC = ann;
  ReadUserRecord();
  EXPECT_EQ(USER.UMW, 1);  // the first reply alone
}

// The kill is the delete called by the reader: it goes on with the next
// message.
TEST_F(Reader, AKillGoesBackToTheReading) {
  session_.LogOn(session_.AddUser("ANN ADAMS", "PW", 20));
  ReadFromTheFirst();
  script().Type("k", kChoice);
  script().Type("y", "Delete (Y/N) => ");
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string rest = AfterLast(script().Caller(), "Delete (Y/N) => ");
  EXPECT_EQ(rest.rfind("Yes\r\r\n\rNext message", 0), 0u) << rest;
  EXPECT_NE(rest.find("Msg Number : 2"), std::string::npos) << rest;
  EXPECT_EQ(HeaderAt(1).conference, -1);
}

// The conference choice is called by the new-mail command: it goes on
// with the first new message.
TEST_F(Reader, NewMailReadsOnAfterTheChoice) {
  session_.LogOn(session_.AddUser("DAN DOE", "PW", 20));
  script().Type("n", kMenuPrompt);
  script().Type("g", kSelect);
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string rest = AfterLast(script().Caller(), "<< Global Message Search Selected >>");
  EXPECT_NE(rest.find("Msg Number : 1"), std::string::npos) << rest;
}

// The menu's own delete, called by nothing, ends at the main menu.
TEST_F(Reader, TheMenuDeleteEndsAtTheMenu) {
  session_.LogOn(session_.AddUser("ANN ADAMS", "PW", 20));
  script().Type("d", kMenuPrompt);
  script().Type("1\r", "Message Number to delete => ");
  script().Type("y", "Delete (Y/N) => ");
  EXPECT_TRUE(session_.Run(MainMenu).atPrompt);
  const std::string rest = AfterLast(script().Caller(), "Delete (Y/N) => ");
  EXPECT_NE(rest.find(kMenuPrompt), std::string::npos) << rest;
  EXPECT_EQ(rest.find("Next message"), std::string::npos);
}

// Three messages: Ann's own, one to her from Bob, and Bob's own.
void PutThree(BoardSession& session) {
  session.PutMessage("ANN ADAMS", "ALL", 1, "Ann's notice", {"From Ann."});
  session.PutMessage("BOB BROWN", "ANN ADAMS", 1, "For Ann", {"To Ann."});
  session.PutMessage("BOB BROWN", "ALL", 1, "Bob's notice", {"From Bob."});
}

TEST(Kill, AgainKillAndTheMenuDeleteByWhoseMessageItIs) {
  BoardSession session;
  session.LogOn(session.AddUser("ANN ADAMS", "PW", 20));
  session.AddUser("BOB BROWN", "PW", 20);
  PutThree(session);
  const std::string original = session.site().Read("KORVOMSG.HDR");
  auto& script = session.script();
  std::size_t typed = 0;
  auto type = [&](const std::string& keys, const std::string& after) {
    script.Type(keys, after);
    return typed++;
  };
  type("r", kMenuPrompt);
  type("g", kSelect);
  type("1\r", kReadStart);
  const std::size_t again = type("a", kChoice);
  const std::size_t kill = type("k", kChoice);
  const std::size_t yes = type("y", "Delete (Y/N) => ");
  const std::size_t toHer = type("k", kChoice);
  const std::size_t bobs = type("k", kChoice);
  type("\r", kSelect);
  const std::size_t menuDelete = type("d", kMenuPrompt);
  const std::size_t notHers = type("3\r", "Message Number to delete => ");
  type("d", kMenuPrompt);
  const std::size_t beyond = type("4\r", "Message Number to delete => ");
  type("d", kMenuPrompt);
  const std::size_t gone = type("1\r", "Message Number to delete => ");
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);

  EXPECT_EQ(script.CallerAfter(again).rfind("Again", 0), 0u);
  EXPECT_NE(script.CallerAfter(again).find("Msg Number : 1\r"), std::string::npos);
  EXPECT_NE(script.CallerAfter(again).find("From Ann.\r"), std::string::npos);
  // Her own message: the header, the question, and the mark.
  EXPECT_EQ(script.CallerAfter(kill),
            "Kill\r\r\n\r \r\r\n\rMessage Number :  1\r\r\n\r"
            "Subject        : Ann's notice                  \r\r\n\r"
            "To             : ALL                           \r\r\n\r"
            "Conference Area: General\r\r\n\r \r\r\n\rDelete (Y/N) => ");
  EXPECT_EQ(script.CallerAfter(yes).rfind("Yes\r\r\n\rNext message", 0), 0u);
  EXPECT_NE(script.CallerAfter(yes).find("Msg Number : 2\r"), std::string::npos);
  // Addressed to her: already marked by the reading itself.
  EXPECT_EQ(script.CallerAfter(toHer).rfind("Kill\r\r\n\rNo such message\r\r\n\rNext message", 0), 0u);
  EXPECT_NE(script.CallerAfter(toHer).find("Msg Number : 3\r"), std::string::npos);
  // Somebody else's.
  EXPECT_EQ(script.CallerAfter(bobs).rfind(
                "Kill\r\r\n\r \r\r\n\rSORRY, Not your Message !!!\a\r\r\n\rNext message", 0),
            0u);
  // The menu's D: only numbers up to the highest message are asked about.
  EXPECT_EQ(script.CallerAfter(menuDelete).rfind(
                "Delete Mail\r\r\n\rMessages start at #1 and end at # 3\r\n\r\r\n\r", 0),
            0u);
  EXPECT_NE(script.CallerAfter(notHers).find("SORRY, Not your Message !!!"), std::string::npos);
  EXPECT_EQ(script.CallerAfter(beyond).find("SORRY"), std::string::npos);
  EXPECT_NE(script.CallerAfter(gone).find("No such message"), std::string::npos);
  EXPECT_EQ(session.site().Read("KORVOMSG.HDR"), Marked(original, {1, 2}));
  const std::string log = session.site().Read("ACTIVITY.LOG");
  std::size_t deletes = 0;
  for (std::size_t at = log.find(" User Deleted Message"); at != std::string::npos;
       at = log.find(" User Deleted Message", at + 1)) {
    ++deletes;
  }
  EXPECT_EQ(deletes, 3u);
}

class SendersDelete : public ::testing::TestWithParam<bool> {};

// The sender deletes his message from the menu, after his yes only.
TEST_P(SendersDelete, MarksOnlyAfterAYes) {
  BoardSession session;
  session.AddUser("ANN ADAMS", "PW", 20);
  session.LogOn(session.AddUser("BOB BROWN", "PW", 20));
  PutThree(session);
  const std::string original = session.site().Read("KORVOMSG.HDR");
  session.script().Type("d", kMenuPrompt);
  session.script().Type("3\r", "Message Number to delete => ");
  session.script().Type(GetParam() ? "y" : "n", "Delete (Y/N) => ");
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  EXPECT_EQ(session.site().Read("KORVOMSG.HDR"), GetParam() ? Marked(original, {3}) : original);
}

INSTANTIATE_TEST_SUITE_P(Answers, SendersDelete, ::testing::Bool());

// The numbers of the messages the reader showed in a stretch of the call.
std::vector<int> Numbers(const std::string& text) { return doubles::ShownNumbers(text, "Msg Number :"); }

const std::string kPrivateEnd = "Sorry, Private Mail\r\n\r\r\n\r \r\r\n\r" + kSelect;

// Private mail is seen by its sender and addressee and by the sysops; the
// addressee's reading marks it, after which the sender no longer sees it.
TEST(PrivateMail, IsSeenByItsPairAndTheSysopsAndMarkedOnceReceived) {
  BoardSession session;
  const int dan = session.AddUser("DAN DOE", "PW", 20);
  const int ann = session.AddUser("ANN ADAMS", "PW", 20);
  const int bob = session.AddUser("BOB BROWN", "PW", 20);
  const int carl = session.AddUser("CARL CHIEF", "PW", 5000);
  session.PutMessage("ANN ADAMS", "BOB BROWN", 0, "Just for Bob", {"Meet me at noon.", "Bring the map."});
  session.PutMessage("", "ALL", 1, "Unsigned notice", {"Nobody signed this."});
  session.PutMessage("DAN DOE", "ALL", 1, "Hello world", {"Hi all."});
  session.PutMessage("EVE EAST", "FRED FIELD", 0, "Between us", {"Secret."});
  const std::string original = session.site().Read("KORVOMSG.HDR");
  // A call of `user` that reads from message 1 and then types `then`, each
  // at the reader's choice; returns what each typing brought.
  auto readingCall = [&](int user, std::vector<std::string> then, const std::string& last = kChoice) {
    session.NextCall();
    session.LogOn(user);
    auto& script = session.script();
    script.Type("r", kMenuPrompt);
    script.Type("g", kSelect);
    script.Type("1\r", kReadStart);
    for (std::size_t i = 0; i < then.size(); ++i) script.Type(then[i], i + 1 == then.size() ? last : kChoice);
    EXPECT_TRUE(session.Run(MainMenu).atPrompt);
    std::vector<std::string> shown;
    for (std::size_t i = 2; i < 3 + then.size(); ++i) shown.push_back(script.CallerAfter(i));
    return shown;
  };

  // A level-20 caller: both private messages are skipped silently.
  std::vector<std::string> shown = readingCall(dan, {"n", "n", "\r"}, kSelect);
  EXPECT_EQ(Numbers(shown[0]), std::vector<int>{2});
  EXPECT_EQ(shown[0].find("From       :"), std::string::npos);  // the blank From gives no line
  EXPECT_NE(shown[0].find("To         : ALL\r"), std::string::npos);
  EXPECT_NE(shown[0].find("Subject    : Unsigned notice\r"), std::string::npos);
  EXPECT_NE(shown[0].find(" At 12:00:00\r"), std::string::npos);
  EXPECT_NE(shown[0].find("Conference : General\r"), std::string::npos);
  EXPECT_NE(shown[0].find("Nobody signed this.\r\r\n\r"), std::string::npos);
  EXPECT_EQ(shown[1].rfind("Next message", 0), 0u);
  EXPECT_EQ(Numbers(shown[1]), std::vector<int>{3});
  // Past the last message: the first unused slot, then the selection again.
  EXPECT_NE(shown[2].find("Next message\r\r\n\r" + kPrivateEnd), std::string::npos) << shown[2];
  EXPECT_EQ(session.script().Caller().find("Just for Bob"), std::string::npos);
  EXPECT_EQ(session.script().Caller().find("Between us"), std::string::npos);
  EXPECT_NE(shown[3].find("Quit"), std::string::npos);

  // The sender sees her own private message; reading it marks nothing.
  shown = readingCall(ann, {"s"});
  EXPECT_EQ(Numbers(shown[0]), std::vector<int>{1});
  EXPECT_NE(shown[0].find("Meet me at noon.\r"), std::string::npos);
  EXPECT_NE(shown[0].find("To         : BOB BROWN\r"), std::string::npos);
  EXPECT_NE(shown[0].find("Conference : Private Mail\r"), std::string::npos);
  EXPECT_EQ(session.site().Read("KORVOMSG.HDR"), original);

  // The addressee reads it: its conference field alone becomes -1.
  shown = readingCall(bob, {"s"});
  EXPECT_EQ(Numbers(shown[0]), std::vector<int>{1});
  EXPECT_NE(shown[0].find("Bring the map.\r"), std::string::npos);
  EXPECT_EQ(session.site().Read("KORVOMSG.HDR"), Marked(original, {1}));

  // The sender no longer sees it; a level-5000 caller sees everything.
  shown = readingCall(ann, {"s"});
  EXPECT_EQ(Numbers(shown[0]), std::vector<int>{2});
  shown = readingCall(carl, {"n", "n", "n", "n", "\r"}, kSelect);
  EXPECT_EQ(Numbers(shown[0]), std::vector<int>{1});
  EXPECT_NE(shown[0].find("Conference : Mail Received & Marked for Deletion\r"), std::string::npos);
  for (int number : {2, 3, 4}) EXPECT_EQ(Numbers(shown[number - 1]), std::vector<int>{number});
  EXPECT_NE(shown[3].find("From       : EVE EAST\r"), std::string::npos);
  EXPECT_NE(shown[3].find("Secret.\r"), std::string::npos);
  EXPECT_NE(shown[3].find("Conference : Private Mail\r"), std::string::npos);
  EXPECT_NE(shown[4].find(kPrivateEnd), std::string::npos);
  EXPECT_EQ(session.site().Read("KORVOMSG.HDR"), Marked(original, {1}));
}

}  // namespace
}  // namespace bbs

namespace bbs {
namespace {

// A message from the network was written by no user of the board: the
// reply goes to its sender, and the side file keeps what it answers for
// the scan. The same sender on a local message is a name to re-spell.
TEST(Reply, ToANetworkMessageGoesToItsSenderWhoIsNoUser) {
  for (const bool fromNetwork : {true, false}) {
    SCOPED_TRACE(fromNetwork ? "from the network" : "local");
    BoardSession session;
    session.LogOn(session.AddUser("DAN DOE", "PW", 20));
    session.PutMessage("Bee Sysop", "ALL", 1, "From node B", {"Hello."});
    if (fromNetwork) {
      SiteNetLinks().Put({1, formats::NetLinkKind::kEchoIn, {21, 1, 2, 0}, "21:1/2 0000abcd", ""});
      SaveSiteNetLinks();
    }
    auto& script = session.script();
    script.Type("r", kMenuPrompt);
    script.Type("g", kSelect);
    script.Type("1\r", kReadStart);
    const std::size_t reply = 3;
    script.Type("r", kChoice);
    if (fromNetwork) {
      script.Type("1\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
      script.Type("Welcome.\r", "  1>");
      script.Type("\r", "  2>");
      script.Type("s", "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
    }
    session.Run(MainMenu);
    const std::string shown = script.CallerAfter(reply);
    if (!fromNetwork) {
      EXPECT_NE(shown.find("Non-User or Re-spell name."), std::string::npos) << shown;
      EXPECT_EQ(SiteNetLinks().Find(2), nullptr);
      continue;
    }
    EXPECT_EQ(shown.find("Verifying User"), std::string::npos) << shown;
    const formats::MessageHeader stored = HeaderAt(2);
    EXPECT_EQ(stored.to, formats::PadText("Bee Sysop", 30));
    const formats::NetLink* link = SiteNetLinks().Find(static_cast<std::uint32_t>(stored.serial));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->kind, formats::NetLinkKind::kSent);
    EXPECT_EQ(link->replyTo, "21:1/2 0000abcd");
    EXPECT_EQ(link->origin, (formats::FtnAddress{21, 1, 2, 0}));
  }
}

}  // namespace
}  // namespace bbs

#include "bbs/menus/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/kernel/current_user.h"
#include "formats/message_header.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kMenuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,R,S,U,W,X,Y,? ]=> ";
const std::string kFilePrompt = " Command [ D,G,L,Q,R,U,V,X,? ] => ";

std::string After(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos ? "" : text.substr(at + mark.size());
}

// The expert toggle goes back to the menu it was called from.
TEST(ExpertToggle, GoesBackToTheMenuItCameFrom) {
  BoardSession session;
  session.LogOn(session.AddUser("JOHN DOE", "PW", kFileAreaLevel));
  session.script().Type("f", kMenuPrompt);
  session.script().Type("x", kFilePrompt);
  session.script().Type("q", kFilePrompt);
  session.script().Type("x", kMenuPrompt);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  const std::string& caller = session.script().Caller();
  const std::string inFiles = After(caller, "Expert Menu now Activated....");
  EXPECT_LT(inFiles.find(kFilePrompt), inFiles.find(kMenuPrompt)) << caller;
  const std::string inMain = After(caller, "Regular Menu now Activated....");
  EXPECT_NE(inMain.find(kMenuPrompt), std::string::npos) << caller;
  EXPECT_EQ(inMain.find(kFilePrompt), std::string::npos);
}

// A local session: the sysop types at the console, the line gets nothing.
TEST(ExpertToggle, AtTheConsoleOnlyTheLocalScreenShowsIt) {
  BoardSession session(BoardSession::Who::kSysopAtConsole);
  session.LogOn(session.AddUser("SYSOP", "PW", kSysopRecordLevel));
  session.script().Press("x", kMenuPrompt);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  const std::string inMain = After(session.script().Local(), "Expert Menu now Activated....");
  EXPECT_NE(inMain.find(kMenuPrompt), std::string::npos) << session.script().Local();
  EXPECT_EQ(session.script().Caller(), "");
}

// The comment at the log-off is a message entry called by the log-off: once
// saved, the good-bye ends the call.
TEST(LogoffComment, TheSavedCommentLeadsToTheGoodbye) {
  BoardSession session;
  session.AddUser("SYSOP", "PW", kSysopRecordLevel);
  session.LogOn(session.AddUser("JOHN DOE", "PW", 20));
  session.script().Type("g", kMenuPrompt);
  session.script().Type("y", "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ");
  session.script().Type("0\r", "Post to Conf#:[(L=List)(CR=Quit)(0=Private)]=> ");
  session.script().Type("Thanks.\r", "  1>");
  session.script().Type("\r", "  2>");
  session.script().Type("s", "Edit Cmnds:[ S=Save A=Abort or look M=Menu ]=> ");
  EXPECT_EQ(session.Run(MainMenu).end, RunEnd::kRestart);
  const std::string rest = After(session.script().Caller(), "Message saved");
  EXPECT_NE(rest.find("Good-Bye an 73's : JOHN DOE"), std::string::npos) << session.script().Caller();
  // The run has ended and closed the files: the header as stored.
  const formats::MessageHeader stored =
      formats::DecodeMessageHeader(session.site().Read("KORVOMSG.HDR"));
  EXPECT_EQ(stored.to.substr(0, 5), "SYSOP");
  EXPECT_EQ(stored.subject.substr(0, 7), "Comment");
}

}  // namespace
}  // namespace bbs

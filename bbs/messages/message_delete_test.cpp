/*
 * Deletes messages through the main menu in two calls on one board, first as an addressee and then
 * as the sysop. Each call queues its typings with the prompt that each one waits for, runs the
 * menu, and then compares what was shown and the bytes of the header file. The second call works
 * on the files the first one left, and a typing is looked up by its place in its own call's
 * script, counted from 0.
 */
#include "bbs/messages/message_delete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "bbs/kernel/return_points.h"
#include "formats/message_header.h"
#include "formats/site_files.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"
#include "tests/doubles/message_files.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::Marked;

const std::string kNumber = "Message Number to delete => ";
const std::string kConfirm = "Delete (Y/N) => ";

// The addressee may delete a message as well as its sender; somebody else
// may not, but a sysop may delete any. A marked or unused message is no
// message; a number past the highest is not asked about.
TEST(Delete, TheAddresseeAndASysopMayOthersMayNot) {
  BoardSession session;
  const int sysop = session.AddUser("THE OPERATOR", "PW", 6000);
  session.LogOn(session.AddUser("ANN ADAMS", "PW", 20));
  session.PutMessage("BOB BROWN", "ANN ADAMS", 1, "For Ann", {"x"});
  session.PutMessage("BOB BROWN", "CARL", 0, "For Carl", {"x"});
  session.PutMessage("BOB BROWN", "ALL", -1, "Gone", {"x"});
  // Read before either call, so that both comparisons below start from the same bytes and name
  // just the messages marked since.
  const std::string original = session.site().Read(formats::kMessageHeaderFile);
  auto& script = session.script();
  script.Type("d", kMenuPrompt);
  script.Type("1\r", kNumber);
  script.Type("y", kConfirm);
  script.Type("d", kMenuPrompt);
  script.Type("2\r", kNumber);
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  // Typing 1 is the number; the d before it was typing 0. Subject and addressee come out 30 wide,
  // so For Ann has 7 characters and 23 spaces.
  EXPECT_EQ(script.CallerAfter(1), "1\r\n\r \r\r\n\rMessage Number :  1" + kLine + "Subject        : For Ann" +
                                       std::string(23, ' ') + kLine + "To             : ANN ADAMS" +
                                       std::string(21, ' ') + kLine + "Conference Area: General" + kLine + " " +
                                       kLine + kConfirm);
  EXPECT_EQ(script.CallerAfter(4).rfind("2\r\n\r \r\r\n\rSORRY, Not your Message !!!\a" + kLine, 0), 0u)
      << script.CallerAfter(4);
  EXPECT_NE(script.CallerAfter(4).find(kMenuPrompt), std::string::npos);
  // Message 2 was refused, so only message 1 may differ.
  EXPECT_EQ(session.site().Read(formats::kMessageHeaderFile), Marked(original, {1}));

  session.NextCall();
  session.LogOn(sysop);
  auto& next = session.script();
  next.Type("d", kMenuPrompt);
  next.Type("2\r", kNumber);
  next.Type("y", kConfirm);
  // Each round adds two typings after the first three, which puts the four numbers at typings 4,
  // 6, 8 and 10.
  for (const char* number : {"3\r", "1\r", "4\r", "0\r"}) {
    next.Type("d", kMenuPrompt);
    next.Type(number, kNumber);
  }
  EXPECT_TRUE(session.Run(MainMenu).atPrompt);
  EXPECT_EQ(next.CallerAfter(1), "2\r\n\r \r\r\n\rMessage Number :  2" + kLine + "Subject        : For Carl" +
                                     std::string(22, ' ') + kLine + "To             : CARL" + std::string(26, ' ') +
                                     kLine + " " + kLine + kConfirm);
  EXPECT_EQ(next.CallerAfter(2).rfind("Yes" + kLine, 0), 0u);
  // Marked already by the sysop, and by the addressee's delete.
  for (auto [typing, number] : {std::pair{4, "3"}, std::pair{6, "1"}}) {
    EXPECT_EQ(next.CallerAfter(typing).rfind(number + std::string("\r\n\rNo such message") + kLine, 0), 0u)
        << next.CallerAfter(typing);
  }
  // Past the highest message, and below the first.
  for (std::size_t typing : {8, 10}) {
    const std::string shown = next.CallerAfter(typing);
    EXPECT_EQ(shown.find(kConfirm), std::string::npos) << shown;
    EXPECT_EQ(shown.find("No such message"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("SORRY"), std::string::npos) << shown;
    EXPECT_NE(shown.find(kMenuPrompt), std::string::npos);
  }
  // Message 2 joins message 1; the four numbers typed after it changed no byte.
  EXPECT_EQ(session.site().Read(formats::kMessageHeaderFile), Marked(original, {1, 2}));
}

}  // namespace
}  // namespace bbs

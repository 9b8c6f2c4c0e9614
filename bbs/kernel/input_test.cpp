#include "bbs/kernel/input.h"

#include <gtest/gtest.h>

#include <string>

#include "bbs/users/logon.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

using doubles::BoardSession;

const std::string kColourQuestion = "Use ANSI Color ? ";
const std::string kNamePrompt = "Your Full Name -> ";
const std::string kTooLong = "Sorry, Keep under 30 Characters !";

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(LineInput, WordWrapCarriesTheWordToTheNextLine) {
  BoardSession session;
  session.script().Type("n", kColourQuestion);
  // The 74th character inside a word: the word is erased and carried.
  session.script().Type(std::string(60, 'A') + " " + std::string(13, 'B'), kNamePrompt);
  session.script().Type("\r", kNamePrompt + std::string(13, 'B'));
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  EXPECT_EQ(Count(caller, "\b \b"), 13u);
  EXPECT_NE(caller.find(kTooLong), std::string::npos);
  EXPECT_NE(caller.find("No Record on File"), std::string::npos) << caller;
  EXPECT_NE(session.site().Read("ACTIVITY.LOG").find(" Logon " + std::string(13, 'B')),
            std::string::npos);
}

class FullLine : public ::testing::TestWithParam<std::string> {};

TEST_P(FullLine, EndsWithoutEnterAndCarriesNothing) {
  BoardSession session;
  session.script().Type("n", kColourQuestion);
  session.script().Type(GetParam(), kNamePrompt);
  session.script().Type("\r", kTooLong);  // nothing was carried: an empty name
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  EXPECT_NE(caller.find(kTooLong), std::string::npos) << caller;
  EXPECT_EQ(caller.find("\b \b"), std::string::npos);
  EXPECT_EQ(caller.find("No Record on File"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Typed, FullLine,
                         ::testing::Values(std::string(73, 'A') + " ",   // a space as the 74th ends it at once
                                           "AB D" + std::string(70, 'E'),  // no space from position 5 on
                                           std::string(71, 'C') + "\t"));  // a tab at 71 gives 75

TEST(LineInput, APasswordEchoesAsStarsAndBackspaceErases) {
  BoardSession session;
  session.AddUser("JOHN DOE", "SECRET", 100);
  session.script().Type("n", kColourQuestion);
  session.script().Type("john doe\r", kNamePrompt);
  session.script().Type("secrex\bt\r", "Your Password  -> ");
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string echo = session.script().Caller().substr(
      session.script().Caller().find("Your Password  -> ") + 18);
  EXPECT_EQ(echo.rfind("******\b \b*\r\n\r", 0), 0u) << echo;
  EXPECT_NE(echo.find("Press any key"), std::string::npos);
  EXPECT_EQ(session.script().Caller().find("secre"), std::string::npos);
  EXPECT_EQ(session.script().Local().find("secre"), std::string::npos);
  EXPECT_EQ(session.site().Read("ACTIVITY.LOG").find("SECRE"), std::string::npos);
}

TEST(OneKeyReply, KeysTypedBeforeTheQuestionAreDropped) {
  BoardSession session;
  std::string screen;
  for (int n = 1; n <= 30; ++n) screen += "Line " + std::to_string(n) + "\r\n";
  session.site().Write("SIGNON.TXT", screen);
  // Continue; six file lines and two more lines each take one key; the
  // rest was typed before the colour question and is dropped.
  session.script().Type("\r" + std::string(8, 'a') + std::string(40, 'y'),
                        "==(S)top==(N)onstop==(P)ause==(CR)/Cont==");
  EXPECT_TRUE(session.Run(SignOn).atPrompt);
  const std::string& caller = session.script().Caller();
  const std::size_t question = caller.find(kColourQuestion);
  ASSERT_NE(question, std::string::npos);
  EXPECT_EQ(caller.substr(question + kColourQuestion.size()), "") << "the board took a key";
}

}  // namespace
}  // namespace bbs

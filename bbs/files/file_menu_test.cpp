/*
 * Takes one caller through the file menu in a single scripted call, from the main menu to the
 * logoff, and then checks the answers key by key. All typings are queued first, each with the
 * prompt it waits for, and their indexes are kept to pick out the text that followed. Because mode
 * and place carry over from one key to the next, moving a typing changes what the later ones
 * should show. The activity log is compared last, as a record of the whole call.
 */
#include "bbs/files/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kFilePrompt;
using doubles::kLongKey;
using doubles::kMenuPrompt;

// Marker texts that differ, so that finding one tells which menu screen was shown.
const std::string kFileScreen = "=== THE FILE MENU SCREEN ===";
const std::string kMenuScreen = "=== THE MAIN MENU SCREEN ===";
const std::string kLogoffQuestion = "(Y)es, Let me Comment, (N)o-log me off, (A)bort Logoff => ";

// The lines of a stretch of the call, line ends of either kind dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      // Empty pieces are skipped, so "\r\n" counts as one break and blank lines vanish, while a
      // line of a single space stays.
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // Text without a closing line end still counts as a line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(FileMenu, ItsCommandsAndTheWaysBack) {
  BoardSession session;
  session.site().Write("MENU.TXT", kMenuScreen + "\r\n");
  session.site().Write("FILEMENU.TXT", kFileScreen + "\r\n");
  session.site().Write("FILESDIR.TXT",
                       "GAME     ZIP    12345  01-02-90   A game\r\n"
                       "*NEW     TXT      100  03-04-26   Just uploaded\r\n");
  CALL.JOKE = {"", "THE ONLY JOKE"};  // as the start loads a JOKES.TXT of one line
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", kFileAreaLevel));
  auto& script = session.script();
  std::size_t typed = 0;
  // The returned index starts at 0 and stays right only while every key is queued through this
  // lambda.
  auto type = [&](const std::string& keys, const std::string& after) {
    script.Type(keys, after);
    return typed++;
  };
  const std::size_t enter = type("f", kMenuPrompt);
  const std::size_t tryAgain = type("\r", kFilePrompt);
  const std::size_t expert = type("x", kFilePrompt);
  const std::size_t expertAgain = type("\r", kFilePrompt);
  const std::size_t reshow = type("?", kFilePrompt);
  const std::size_t regular = type("x", kFilePrompt);
  const std::size_t listing = type("l", kFilePrompt);
  // Answers the key prompt inside the listing, so the listing's output is split over two typings.
  type("x", "Press any key to continue .....\a");
  // The listing's closing key is no command.
  const std::size_t closing = type("d", kLongKey);
  // "^" leaves for the main menu's handling of the same key.
  const std::size_t caret = type("^", kFilePrompt);
  // "^" has left the area, so the caller must enter it again; the same holds after "q" below.
  type("f", kMenuPrompt);
  const std::size_t quit = type("q", kFilePrompt);
  type("f", kMenuPrompt);
  const std::size_t goodbye = type("g", kFilePrompt);
  type("n", kLogoffQuestion);
  // Logging off ends the run with a restart, not at a waiting prompt.
  EXPECT_EQ(session.Run(MainMenu).end, RunEnd::kRestart);

  const std::string entered = script.CallerAfter(enter);
  EXPECT_TRUE(entered.starts_with("Files")) << entered;
  EXPECT_LT(entered.find(kFileScreen), entered.find("THE ONLY JOKE"));
  // Enter: "Try Again", and in regular mode the menu screen again.
  EXPECT_TRUE(script.CallerAfter(tryAgain).starts_with("Try Again"));
  EXPECT_TRUE(Has(script.CallerAfter(tryAgain), kFileScreen));
  // X comes back here, in expert mode without the menu screen.
  const std::string toExpert = script.CallerAfter(expert);
  EXPECT_TRUE(Has(toExpert, "Expert Menu now Activated...."));
  // No "Try Again" means that X was handled, and no main menu screen means that the toggle came
  // back to the file area.
  EXPECT_FALSE(Has(toExpert, kFileScreen) || Has(toExpert, "Try Again") || Has(toExpert, kMenuScreen));
  EXPECT_FALSE(Has(script.CallerAfter(expertAgain), kFileScreen));
  EXPECT_TRUE(script.CallerAfter(reshow).starts_with("ReShow File Menu"));
  // Expert mode is still on here, so only the "?" can have brought the screen.
  EXPECT_TRUE(Has(script.CallerAfter(reshow), kFileScreen));
  EXPECT_TRUE(Has(script.CallerAfter(regular), "Regular Menu now Activated...."));
  EXPECT_TRUE(Has(script.CallerAfter(regular), kFileScreen));
  // The listing: the notice, the key, the directory.
  const std::string listed = script.CallerAfter(listing) + script.CallerAfter(listing + 1);
  // Cuts before the closing key prompt. The notice's own prompt is shorter in dots and does not
  // match, so it stays among the lines.
  const std::vector<std::string> lines = Lines(listed.substr(0, listed.find(kLongKey)));
  // The space after the bell is the Show(" ") that follows the key, printed on the prompt's own
  // line.
  const std::vector<std::string> expected{
      "List File DIR",
      "(S)top (P)ause",
      " ",
      "NOTE: You may (P)ause or (S)top the following Display with the",
      "P or S key, otherwise an automatic break occurs after 23 lines",
      "of text.  Any key will resume.  ANY new Uploads preceeded by a",
      "star [*], have *NOT* been approved yet for Down Load. For your",
      "protection, every file is tested before release. Patience !!!!",
      " ",
      "Press any key to continue .....\a ",
      "GAME     ZIP    12345  01-02-90   A game",
      "*NEW     TXT      100  03-04-26   Just uploaded",
      " ",
      "**** End of List ****"};
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(Has(script.CallerAfter(closing), "D/L Activating"));
  // The mode is regular again, so a missing screen proves that the key led straight to the prompt.
  EXPECT_FALSE(Has(script.CallerAfter(closing), kFileScreen));
  // The bell marks the main menu's "Try Again"; the file menu shows its own without one.
  EXPECT_TRUE(script.CallerAfter(caret).starts_with("Try Again\a"));
  EXPECT_TRUE(script.CallerAfter(quit).starts_with("EXITing to Main"));
  EXPECT_TRUE(Has(script.CallerAfter(quit), kMenuScreen));
  EXPECT_TRUE(script.CallerAfter(goodbye).starts_with("GoodBy Requested"));

  const std::string log = session.site().Read("ACTIVITY.LOG");
  std::vector<std::string> events;
  // Drops the first 19 characters of each line, the date and time, which change with every run;
  // `end + 2` steps over the "\r\n".
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    events.push_back(log.substr(at + 19, end - at - 19));
  }
  // The area is entered three times: at first, after "^" and after "q". X, "?" and Q have no event
  // in the table and leave no line.
  const std::vector<std::string> wanted{" Entered Files Menu", " Listed File DIR", " Entered Files Menu",
                                        " Entered Files Menu", " GoodBy/SignOff"};
  EXPECT_EQ(events, wanted);
}

}  // namespace
}  // namespace bbs

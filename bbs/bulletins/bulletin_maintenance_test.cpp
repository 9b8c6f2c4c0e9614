/*
 * Plays the sysop's add, kill and edit from the keyboard down to the stored list. A test queues
 * its typing with Type, each entry tied to the prompt it answers, then calls Run once, and only
 * afterwards looks at the output and the files. Type returns the number of the typing, and After
 * uses that number to fetch what the caller was shown from there on. Most of the checks compare
 * exact text, so a change to a prompt or message in the maintenance code has to be made here too.
 */
#include "bbs/bulletins/bulletin_maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bbs/kernel/return_points.h"
#include "platform/core/clock.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kSysopPrompt;

// These prompts serve twice: they tell the script when to type, and they close the expected output
// of the edit test.
const std::string kFieldPrompt = "Edit Line Number ? or (S)ave (Q)uit (R)e-list => ";
const std::string kNumberPrompt = "Bulletin Header Number to Edit ?, (L=List) => ";
// The record already in the list when a test has not written its own; the add test expects it
// unchanged in front of the new one.
const std::string kSetupBulletin = "MASTER BULLETIN\r\nMAST.BUL\r\n10-28-89\r\n 1000 \r\n";

using Record = std::tuple<std::string, std::string, std::string, int>;

// The bulletin list as stored: title, file, date, level, a line each.
std::string Bulletins(const std::vector<Record>& records) {
  std::string bytes;
  for (const auto& [title, file, date, level] : records) {
    // The level stands between two spaces, so 20 is stored as " 20 " and then the line end.
    bytes += title + "\r\n" + file + "\r\n" + date + "\r\n " + std::to_string(level) + " \r\n";
  }
  return bytes;
}

// The operator at the sysop menu, each typing numbered for CallerAfter.
class BulletinUpkeep : public ::testing::Test {
 protected:
  // The operator's level of 6000 decides which bulletins the edit test can list. The "+" typed
  // here takes number 0, so a test's own typing starts at 1.
  BulletinUpkeep() {
    session_.LogOn(session_.AddUser("THE OPERATOR", "MASTER", 6000));
    Type("+", kMenuPrompt);
  }
  // The count must keep step with the script's own, so typing that bypassed this helper would
  // shift the later numbers.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string After(std::size_t typing) { return session_.script().CallerAfter(typing); }
  std::string Stored() const { return session_.site().Read("KORVOBUL.DAT"); }
  // A failed ASSERT leaves only this helper, not the test that called it, so the test's own checks
  // still run and report.
  void Run() { ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller(); }

  BoardSession session_;
  std::size_t typed_ = 0;
};

// Four passes through Add in one session: confirmed, a path as file name, answered N, and left
// empty at the file name. Only the first may change the file, so the list must end as the set-up
// record plus one.
TEST_F(BulletinUpkeep, AddStoresUpperCaseWithTodaysDateAndNoWritesNothing) {
  Type("b", kSysopPrompt);
  Type("club news\r", "Bulletin Title     : ");
  Type("news.bul\r", "Bulletin Filename  : ");
  Type("20\r", "Security Level Req : ");
  const std::size_t yes = Type("y", "Is this correct (Y/N) ? ");
  Type("b", kSysopPrompt);
  Type("sneaky\r", "Bulletin Title     : ");
  // The backslash alone rules this out as a plain DOS name, so Add leaves before it asks for the
  // level.
  const std::size_t path = Type("..\\KORVOUSR.HDR\r", "Bulletin Filename  : ");
  Type("b", kSysopPrompt);
  Type("not wanted\r", "Bulletin Title     : ");
  Type("x.bul\r", "Bulletin Filename  : ");
  Type("20\r", "Security Level Req : ");
  const std::size_t no = Type("n", "Is this correct (Y/N) ? ");
  // An empty answer to any question leaves at once.
  Type("b", kSysopPrompt);
  Type("gone\r", "Bulletin Title     : ");
  const std::size_t empty = Type("\r", "Bulletin Filename  : ");
  Run();
  EXPECT_TRUE(After(yes).starts_with("Yes" + kLine)) << After(yes);
  // The output starts with the echo of the typing, in the case it was typed, and the refusal
  // follows.
  EXPECT_TRUE(After(path).starts_with("..\\KORVOUSR.HDR\r\n\rSorry, a plain File Name only (NAME.EXT)\a" + kLine))
      << After(path);
  EXPECT_FALSE(Has(After(path), "Security Level Req"));
  EXPECT_TRUE(After(no).starts_with("No" + kLine));
  EXPECT_FALSE(Has(After(empty), "Security Level Req"));
  // An empty answer is tested before the name check, so it must not bring up the refusal.
  EXPECT_FALSE(Has(After(empty), "Sorry"));
  EXPECT_TRUE(Has(After(empty), kSysopPrompt));
  EXPECT_EQ(Stored(), kSetupBulletin + Bulletins({{"CLUB NEWS", "NEWS.BUL", platform::DateText(), 20}}));
  EXPECT_TRUE(Has(session_.site().Read("ACTIVITY.LOG"), " Sysop Add Bulletins"));
}

// OLD stands first and third, with another title between, so a kill that stopped at the first
// match would fail. The records that stay must keep their order.
TEST_F(BulletinUpkeep, KillRemovesEveryRecordOfTheTitle) {
  session_.site().Write("KORVOBUL.DAT", Bulletins({{"OLD", "A.BUL", "01-01-1990", 10},
                                                   {"KEEP", "B.BUL", "01-01-1990", 10},
                                                   {"OLD", "C.BUL", "01-01-1990", 10},
                                                   {"LAST", "D.BUL", "01-01-1990", 10}}));
  Type("k", kSysopPrompt);
  // Typed in lower case, it still matches OLD because the kill question turns its answer to upper
  // case.
  const std::size_t killed = Type("old\r", "Bulletin Title to Kill => ");
  Type("k", kSysopPrompt);
  const std::size_t missing = Type("missing\r", "Bulletin Title to Kill => ");
  Run();
  // The message comes once for each record removed, here twice.
  EXPECT_TRUE(After(killed).starts_with("old\r\n\r " + kLine + "Deleting Old Bulletin" + kLine + " " + kLine +
                                            "Deleting Old Bulletin" + kLine))
      << After(killed);
  EXPECT_TRUE(After(missing).starts_with("missing\r\n\r " + kLine + "Bulletin Title NOT Found, Check List" + kLine));
  EXPECT_EQ(Stored(), Bulletins({{"KEEP", "B.BUL", "01-01-1990", 10}, {"LAST", "D.BUL", "01-01-1990", 10}}));
  // The rename must have taken the temporary file away.
  EXPECT_FALSE(std::filesystem::exists(session_.site().Directory() / "KORVOBUL.TMP"));
}

// Three visits to the editor: the first changes bulletin 2 and saves, the second changes bulletin
// 3 and quits, the third asks for a number the list does not have.
TEST_F(BulletinUpkeep, EditKeepsTypedCaseAndReachesHiddenBulletins) {
  session_.site().Write("KORVOBUL.DAT", Bulletins({{"FIRST", "A.BUL", "01-01-1990", 10},
                                                   {"SECRET", "B.BUL", "01-01-1990", 7000},
                                                   {"THIRD", "C.BUL", "02-02-1990", 20}}));
  Type("e", kSysopPrompt);
  const std::size_t list = Type("l\r", kNumberPrompt);
  // Beyond the sysop's level, but an edit reaches it.
  const std::size_t shown = Type("2\r", kNumberPrompt);
  Type("1", kFieldPrompt);
  Type("Mixed Case\r", "New Title ====> ");
  Type("2", kFieldPrompt);
  Type("12-25-1999\r", "New Date =====> ");
  Type("3", kFieldPrompt);
  // Refused, so the file name must still be B.BUL in the re-list and in the stored record.
  const std::size_t path = Type("..\\x.bul\r", "New Filename => ");
  Type("4", kFieldPrompt);
  Type("15\r", "New Security Level > ");
  const std::size_t relist = Type("r", kFieldPrompt);
  Type("s", kFieldPrompt);
  // A quit drops what was changed; a number beyond the list leaves.
  Type("e", kSysopPrompt);
  Type("3\r", kNumberPrompt);
  Type("3", kFieldPrompt);
  Type("new.bul\r", "New Filename => ");
  const std::size_t quit = Type("q", kFieldPrompt);
  Type("e", kSysopPrompt);
  // With three records 4 is out of range, and the sysop menu returns before a record is shown.
  const std::size_t beyond = Type("4\r", kNumberPrompt);
  Run();
  // The numbers go from 1 to 3: level 7000 hides the second bulletin from the listing without
  // renumbering the rest.
  EXPECT_EQ(After(list), "l\r\n\r " + kLine + "Use (P) or (S) to PAUSE or STOP Anytime !" + kLine + " " + kLine +
                             "Bulletin Number : 1" + kLine + "Name  : FIRST" + kLine + "Date  : 01-01-1990" + kLine +
                             " " + kLine + "Bulletin Number : 3" + kLine + "Name  : THIRD" + kLine +
                             "Date  : 02-02-1990" + kLine + " " + kLine + kNumberPrompt);
  EXPECT_EQ(After(shown), "2\r\n\r " + kLine + "(1) Name     : SECRET" + kLine + "(2) Date     : 01-01-1990" + kLine +
                              "(3) Filename : B.BUL" + kLine + "(4) Security : 7000" + kLine + " " + kLine +
                              kFieldPrompt);
  EXPECT_TRUE(After(path).starts_with("..\\x.bul\r\n\rSorry, a plain File Name only (NAME.EXT)\a" + kLine))
      << After(path);
  EXPECT_EQ(After(relist), "List" + kLine + " " + kLine + "(1) Name     : Mixed Case" + kLine +
                               "(2) Date     : 12-25-1999" + kLine + "(3) Filename : B.BUL" + kLine +
                               "(4) Security : 15" + kLine + " " + kLine + kFieldPrompt);
  EXPECT_TRUE(After(quit).starts_with("Quit" + kLine));
  EXPECT_FALSE(Has(After(beyond), "(1) Name"));
  EXPECT_TRUE(Has(After(beyond), kSysopPrompt));
  // Only the second record differs from the start; the third keeps C.BUL because the new name was
  // dropped by the quit.
  EXPECT_EQ(Stored(), Bulletins({{"FIRST", "A.BUL", "01-01-1990", 10},
                                 {"Mixed Case", "B.BUL", "12-25-1999", 15},
                                 {"THIRD", "C.BUL", "02-02-1990", 20}}));
  EXPECT_FALSE(std::filesystem::exists(session_.site().Directory() / "TEMPFILE"));
}

}  // namespace
}  // namespace bbs

/*
 * Plays whole editing sessions against a scripted board and checks both the text the caller got
 * and the directory file left behind. The fixture logs on a sysop and queues the keys that lead to
 * the editor; each test queues its own keys, every one tied to the prompt it waits for, and then
 * runs the call. Type hands back an index, and After uses it to fetch what was shown in answer to
 * those keys. The keys must all be queued before the run that consumes them.
 */
#include "bbs/files/file_dir_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/kernel/return_points.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::Has;
using doubles::kLine;
using doubles::kMenuPrompt;
using doubles::kSysopPrompt;

const std::string kEditorPrompt = "(S=Show Files), (# to Edit), <CR>/Quit ==> ";

const std::string kGame = "GAME     ZIP    12345  01-02-88   A GAME";
// The star fills the first column and the name starts in the second, yet TXT still begins in the
// tenth column, like ZIP in kGame.
const std::string kUpload = "*UPLOAD  TXT      100  12-21-26   FRESH UPLOAD";
const std::string kAfter = "AFTER    TXT        1  01-01-90   AFTER THE GAP";

class FileDirEditor : public ::testing::Test {
 protected:
  // These two typings take indexes 0 and 1, so the first one a test queues is number 2.
  FileDirEditor() {
    session_.LogOn(session_.AddUser("THE OPERATOR", "MASTER", 6000));
    Type("+", kMenuPrompt);
    Type("$", kSysopPrompt);
  }
  // The index is counted here, beside the script: keys queued directly on session_.script() would
  // shift every later index.
  std::size_t Type(const std::string& keys, const std::string& after) {
    session_.script().Type(keys, after);
    return typed_++;
  }
  std::string After(std::size_t typing) { return session_.script().CallerAfter(typing); }
  // A failed ASSERT leaves only this helper; the test body goes on with its own checks.
  void Run() { ASSERT_TRUE(session_.Run(MainMenu).atPrompt) << session_.script().Caller(); }

  BoardSession session_;
  std::size_t typed_ = 0;
};

// Approving an upload: the star goes; the show stops before an empty line,
// an over-long line is refused but kept by Enter, and leaving saves
// without the empty line.
TEST_F(FileDirEditor, ApprovesAnUploadShowsAndSaves) {
  // The empty line is number 3, so kAfter is number 4.
  session_.site().Write("FILESDIR.TXT", kGame + "\r\n" + kUpload + "\r\n\r\n" + kAfter + "\r\n");
  // SAVE holds an S: it shows the lines rather than saving.
  const std::size_t show = Type("save\r", kEditorPrompt);
  const std::size_t second = Type("2\r", kEditorPrompt);
  const std::size_t tooLong = Type(std::string(74, 'U'), kUpload + kLine + "> ");  // a full line ends by itself
  // One space goes in after UPLOAD for the dropped star, which keeps the line's length and its
  // columns.
  const std::size_t approved =
      Type(kUpload.substr(1, 6) + " " + kUpload.substr(7) + "\r", std::string(74, 'U') + kLine + "> ");
  Type("4\r", kEditorPrompt);
  Type(std::string(74, 'L'), kAfter + kLine + "> ");
  const std::size_t kept = Type("\r", std::string(74, 'L') + kLine + "> ");  // Enter keeps the over-long line
  const std::size_t leave = Type("\r", kEditorPrompt);
  Run();
  EXPECT_EQ(After(show), "save\r\n\r " + kLine + "(S)top/(P)ause/[toggle] " + kLine + " " + kLine +
                             "File Number: [ 1 ]" + kLine + kGame + kLine + " " + kLine + "File Number: [ 2 ]" +
                             kLine + kUpload + kLine + " " + kLine + "File Dir: View/Edit MENU" + kLine +
                             kEditorPrompt);
  EXPECT_EQ(After(second), "2\r\n\r " + kLine + "Rewrite the File Description #[ 2] (Below), <CR> if N/C or Save" +
                               kLine + " " + kLine + "> " + kUpload + kLine + "> ");
  EXPECT_EQ(After(tooLong), std::string(74, 'U') + "\r\n\r " + kLine + "Line Length Exceeded, Try Again....\a" + kLine +
                                " " + kLine + "> " + std::string(74, 'U') + kLine + "> ");
  EXPECT_TRUE(Has(After(approved), "File Changed, [ <CR>=Quit&Save ] or ReEdit" + kLine));
  EXPECT_FALSE(Has(After(kept), "File Changed"));
  EXPECT_TRUE(Has(After(leave), kSysopPrompt));
  EXPECT_EQ(session_.site().Read("FILESDIR.TXT"),
            kGame + "\r\n" + kUpload.substr(1, 6) + " " + kUpload.substr(7) + "\r\n" + std::string(74, 'L') + "\r\n");
  EXPECT_TRUE(Has(session_.site().Read("ACTIVITY.LOG"), " Sysop Edit Files"));
}

// Nothing reaches the file before the save; a number beyond the lines
// saves too, and a missing directory starts empty and is written empty.
TEST_F(FileDirEditor, EveryWayOutSavesAndAMissingDirectoryStartsEmpty) {
  session_.site().Write("FILESDIR.TXT", kGame + "\r\n\r\n");
  Type("1\r", kEditorPrompt);
  Type("NEW LINE\r", kGame + kLine + "> ");
  // The file has one text line and one empty line, so 3 lies past both.
  const std::size_t beyond = Type("3\r", kEditorPrompt);
  Run();
  EXPECT_TRUE(Has(After(beyond), kSysopPrompt));
  EXPECT_EQ(session_.site().Read("FILESDIR.TXT"), "NEW LINE\r\n");

  std::filesystem::remove(session_.site().Directory() / "FILESDIR.TXT");
  const std::size_t again = Type("$", kSysopPrompt);
  const std::size_t shown = Type("s\r", kEditorPrompt);
  // With no lines held, even 1 is beyond the end and therefore leaves and saves.
  Type("1\r", kEditorPrompt);
  // The second run starts at the sysop menu, so it needs no "+" first; indexes go on from the
  // first run.
  ASSERT_TRUE(session_.Run(SysopMenu).atPrompt) << session_.script().Caller();
  EXPECT_TRUE(Has(After(again), "File Dir: View/Edit MENU"));
  EXPECT_FALSE(Has(After(shown), "File Number"));
  // Existence is checked separately, because empty contents alone would not prove that the file
  // was written.
  EXPECT_TRUE(std::filesystem::exists(session_.site().Directory() / "FILESDIR.TXT"));
  EXPECT_EQ(session_.site().Read("FILESDIR.TXT"), "");
}

}  // namespace
}  // namespace bbs

// The file menu's text view (R), in-process: only a plain NAME.TXT of the
// download directory is shown, and a missing one says so, whatever failed
// earlier in the call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bbs/files/file_menu.h"
#include "bbs/kernel/current_user.h"
#include "tests/doubles/activity_events.h"
#include "tests/doubles/board_session.h"
#include "tests/doubles/shown_text.h"

namespace bbs {
namespace {

using doubles::BoardSession;
using doubles::kFilePrompt;
using doubles::kLongKey;

const std::string kViewPrompt = "Enter COMPLETE Text File Name to Display -->";
const std::string kNotText = "Sorry, NOT  Displayable Text";

TEST(TextView, ShowsOnlyPlainTxtNamesOfTheDownloadDirectory) {
  BoardSession session;
  // No menu screen: every time the menu shows, a missing file is a failure
  // of the call. None of them may spoil a later view.
  std::filesystem::remove(session.site().Directory() / "FILEMENU.TXT");
  session.site().Write("FILES/READ.TXT", "First line of READ\r\nSecond line of READ\r\n");
  session.LogOn(session.AddUser("JOHN DOE", "SECRET", kFileAreaLevel));
  const std::string names[] = {"read.txt", "READ", "READ.DOC", "..\\FILES\\READ.TXT", "C:READ.TXT",
                               "A:\\READ.TXT", "FILES/READ.TXT", "READ..TXT", "TOOLONGNAME.TXT", "",
                               "MISSING.TXT", "Read.Txt"};
  auto& script = session.script();
  for (const std::string& name : names) {
    script.Type("r", kFilePrompt);
    script.Type(name + "\r", kViewPrompt);
    script.Type("v", kLongKey);  // a key, and no command: the archive viewer stays shut
  }
  ASSERT_TRUE(session.Run(FileMenu).atPrompt);

  for (std::size_t i = 0; i < std::size(names); ++i) {
    const std::string shown = script.CallerAfter(3 * i + 1);  // after the name, to the key
    const std::string& name = names[i];
    SCOPED_TRACE(name);
    const bool shownFile = name == "read.txt" || name == "Read.Txt";
    EXPECT_EQ(shown.find("First line of READ") != std::string::npos, shownFile) << shown;
    EXPECT_EQ(shown.find("Second line of READ") != std::string::npos, shownFile) << shown;
    EXPECT_EQ(shown.find("File Not Found") != std::string::npos, name == "MISSING.TXT") << shown;
    EXPECT_EQ(shown.find(kNotText) != std::string::npos, !shownFile && name != "MISSING.TXT") << shown;
    EXPECT_NE(shown.find(kLongKey), std::string::npos);
    EXPECT_TRUE(script.CallerAfter(3 * i + 2).starts_with(" ")) << "the key is no command";
  }
  for (const std::string& event : doubles::ActivityEvents(session.site())) EXPECT_NE(event, " Viewed Archive");
}

}  // namespace
}  // namespace bbs

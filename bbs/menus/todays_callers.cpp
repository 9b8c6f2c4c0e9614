/*
 * Lists the day's callers from the callers list file, pausing at each full page, then returns to
 * the main menu. Without the file the list is empty, but the heading and end line still show.
 */
#include "bbs/menus/todays_callers.h"

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/menus/main_menu.h"
#include "formats/caller_text.h"
#include "formats/callers_list.h"
#include "formats/site_files.h"
#include "platform/core/clock.h"

namespace bbs {

namespace {
inline constexpr int kEntriesPerPage = 23;
}

Step ListTodaysCallers() {
  Show(" ");
  Show("Today's Date : " + platform::DateText());
  Show("Use (P) or (S) to PAUSE or STOP Anytime !" + CALL.CR);
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kCallersListFile));
  std::vector<formats::CallerEntry> entries;
  if (bytes) entries = formats::ParseCallersList(*bytes);
  int pageCount = 0;
  bool pausing = true;
  CALL.pauseAfterLine = false;
  for (const formats::CallerEntry& entry : entries) {
    ++pageCount;
    // True at the 23rd entry of a page, so that entry's own Show does the pausing. The flag is
    // then cleared and the count restarts, which puts the next pause at entry 46.
    if (pageCount > kEntriesPerPage - 1 && pausing) CALL.pauseAfterLine = true;
    Show(entry.logon + " - " + entry.logoff + " == " + formats::PrintableOnly(entry.name));
    CALL.pauseAfterLine = false;
    if (pageCount > kEntriesPerPage - 1) pageCount = 0;
    // N ends the pausing but the list runs on; S leaves at once, without the end line or the key
    // prompt.
    if (CALL.KEY.IsEitherCase('N')) pausing = false;
    if (CALL.KEY.IsEitherCase('S')) return Next(MainMenu);
  }
  Show(" ");
  Show("**** End Of List ****");
  AskOneKey("Press any key to continue .....");
  Show(" " + CALL.CR);
  return Next(MainMenu);
}

}  // namespace bbs

/*
 * Prints the names of the index that hold the text the caller typed, then a count of the entries
 * read, whether shown or not. The count is that of the whole index unless the stop key ends the
 * loop early.
 */
#include "bbs/users/user_list.h"

#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/users/name_index.h"
#include "formats/caller_text.h"
#include "formats/items.h"

namespace bbs {

namespace {

inline constexpr int kNamesPerPage = 20;

Step EndOfUserList(const char* countLine, int count) {
  Show(" ");
  Show(countLine + formats::NumberDisplay(count));
  Show(" ");
  Show("**** End Of List ****");
  AskOneKey("Press any key to continue .....");
  return Next(MainMenu);
}

}  // namespace

Step ListUsers() {
  Show(" ");
  AskLineUpper("Enter Name to match [Cr/All] => ");
  std::string match = CALL.REPLY;
  std::vector<formats::NameIndexEntry> entries = ReadNameIndex();
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  int read = 0;
  int pageCount = 0;
  bool pausing = true;
  for (const formats::NameIndexEntry& entry : entries) {
    ++read;
    ++pageCount;
    // The flag is set before the 20th entry of a page is shown, since the pause follows the shown
    // line, and is cleared right after so that later output does not pause.
    if (pageCount > kNamesPerPage - 1 && pausing) CALL.pauseAfterLine = true;
    if (match.empty() || entry.name.find(match) != std::string::npos) Show(formats::PrintableOnly(entry.name));
    CALL.pauseAfterLine = false;
    if (pageCount > kNamesPerPage - 1) pageCount = 0;
    if (CALL.KEY.IsEitherCase('N')) pausing = false;
    if (CALL.KEY.IsEitherCase('S')) return EndOfUserList("Number of users seen :", read);
  }
  return EndOfUserList("Total Number Of Users :", read);
}

}  // namespace bbs

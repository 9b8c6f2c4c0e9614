/*
 * Lets the sysop view the file directory and rewrite its lines. EditFileDir loads the file into
 * FILES.DIRLINE and loops over showing and rewriting; changes stay in memory until the loop ends
 * in SaveFileDir, which writes the file and empties the list. There is no way out of the loop that
 * skips the save.
 */
#include "bbs/files/file_dir_editor.h"

#include <string>
#include <vector>

#include "bbs/files/files_state.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "formats/file_directory.h"
#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

// The longest description accepted: 73 characters pass, 74 bring the question again.
inline constexpr std::size_t kDescriptionLength = 73;

void LoadFileDir() {
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kFileDirectoryFile));
  FILES.DIRLINE = bytes ? formats::ParseFileDirectory(*bytes) : std::vector<std::string>{};
}

// Up to the first empty line after line 1; a stop key ends it.
void ShowDirLines() {
  Show(" ");
  Show("(S)top/(P)ause/[toggle] ");
  for (std::size_t k = 1; k <= FILES.DIRLINE.size(); ++k) {
    // Line numbers start at 1 and the vector at 0, hence the k - 1.
    if (k > 1 && FILES.DIRLINE[k - 1].empty()) return;
    Show(" ");
    Show("File Number: [" + formats::NumberDisplay(static_cast<double>(k)) + " ]");
    if (CALL.KEY.Is('S')) return;
    Show(FILES.DIRLINE[k - 1]);
    if (CALL.KEY.Is('S')) return;
  }
}

void RewriteDirLine(std::size_t n) {
  Show(" ");
  Show("Rewrite the File Description #[" + formats::NumberDisplay(static_cast<double>(n)) +
       "] (Below), <CR> if N/C or Save");
  for (;;) {
    Show(" ");
    Show("> " + FILES.DIRLINE[n - 1]);
    CALL.timersOff = true;
    AskLine("> ");
    if (CALL.REPLY.size() > kDescriptionLength) {
      Show(" ");
      Show("Line Length Exceeded, Try Again...." + kBEL);
      FILES.DIRLINE[n - 1] = CALL.REPLY;
      continue;
    }
    break;
  }
  // An empty answer leaves the line as it stands in the list.
  if (!CALL.REPLY.empty()) {
    FILES.DIRLINE[n - 1] = CALL.REPLY;
    Show(" ");
    Show("File Changed, [ <CR>=Quit&Save ] or ReEdit");
  }
  CALL.timersOff = false;
}

Step SaveFileDir() {
  std::vector<std::string> kept;
  for (std::string& line : FILES.DIRLINE) {
    if (!line.empty()) kept.push_back(std::move(line));
  }
  platform::RewriteWholeFile(DataPath(formats::kFileDirectoryFile), formats::SerializeFileDirectory(kept));
  CALL.timersOff = false;
  FILES.DIRLINE.clear();
  return Next(SysopMenu);
}

}  // namespace

Step EditFileDir() {
  LoadFileDir();
  for (;;) {
    Show(" ");
    Show("File Dir: View/Edit MENU");
    AskLineUpper("(S=Show Files), (# to Edit), <CR>/Quit ==> ");
    if (CALL.REPLY.find('S') != std::string::npos) {
      ShowDirLines();
      continue;
    }
    double n = formats::LeadingNumber(CALL.REPLY);
    // An empty reply, a word or a number outside the list is the way out. With 11 lines, 12 saves
    // and leaves.
    if (n < 1 || n > static_cast<double>(FILES.DIRLINE.size())) return Next(SaveFileDir);
    RewriteDirLine(static_cast<std::size_t>(n));
  }
}

}  // namespace bbs

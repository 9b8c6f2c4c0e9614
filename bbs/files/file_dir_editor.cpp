#include "bbs/files/file_dir_editor.h"

#include <string>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "formats/file_directory.h"
#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/files.h"

namespace bbs {

namespace {

inline constexpr std::size_t kDescriptionLength = 73;

// The directory held while the editor runs, lines 1..DIRCOUNT.
std::vector<std::string> DIRLINE;

void LoadFileDir() {
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kFileDirectoryFile));
  DIRLINE = bytes ? formats::ParseFileDirectory(*bytes) : std::vector<std::string>{};
}

// Up to the first empty line after line 1; a stop key ends it.
void ShowDirLines() {
  Show(" ");
  Show("(S)top/(P)ause/[toggle] ");
  for (std::size_t k = 1; k <= DIRLINE.size(); ++k) {
    if (k > 1 && DIRLINE[k - 1].empty()) return;
    Show(" ");
    Show("File Number: [" + formats::NumberDisplay(static_cast<double>(k)) + " ]");
    if (KEY == "S") return;
    Show(DIRLINE[k - 1]);
    if (KEY == "S") return;
  }
}

void RewriteDirLine(std::size_t n) {
  Show(" ");
  Show("Rewrite the File Description #[" + formats::NumberDisplay(static_cast<double>(n)) +
       "] (Below), <CR> if N/C or Save");
  for (;;) {
    Show(" ");
    Show("> " + DIRLINE[n - 1]);
    TIMEROFF = 1;
    AskLine("> ");
    if (REPLY.size() > kDescriptionLength) {
      Show(" ");
      Show("Line Length Exceeded, Try Again...." + kBEL);
      DIRLINE[n - 1] = REPLY;
      continue;
    }
    break;
  }
  if (!REPLY.empty()) {
    DIRLINE[n - 1] = REPLY;
    Show(" ");
    Show("File Changed, [ <CR>=Quit&Save ] or ReEdit");
  }
  TIMEROFF = 0;
}

Step SaveFileDir() {
  std::vector<std::string> kept;
  for (std::string& line : DIRLINE) {
    if (!line.empty()) kept.push_back(std::move(line));
  }
  platform::RewriteWholeFile(DataPath(formats::kFileDirectoryFile), formats::SerializeFileDirectory(kept));
  TIMEROFF = 0;
  DIRLINE.clear();
  return Next(SysopMenu);
}

}  // namespace

Step EditFileDir() {
  LoadFileDir();
  for (;;) {
    Show(" ");
    Show("File Dir: View/Edit MENU");
    AskLineUpper("(S=Show Files), (# to Edit), <CR>/Quit ==> ");
    if (REPLY.find('S') != std::string::npos) {
      ShowDirLines();
      continue;
    }
    double n = formats::LeadingNumber(REPLY);
    if (n < 1 || n > static_cast<double>(DIRLINE.size())) return Next(SaveFileDir);
    RewriteDirLine(static_cast<std::size_t>(n));
  }
}

}  // namespace bbs

#include "bbs/files/transfers.h"

#include <cstdio>

#include "bbs/files/dos_names.h"
#include "bbs/files/file_menu.h"
#include "bbs/files/files_state.h"
#include "bbs/files/programs.h"
#include "bbs/files/transfer_commands.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/session_state.h"
#include "formats/file_directory.h"
#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

inline constexpr int kBatchNames = 9;
inline constexpr std::size_t kDescriptionLength = 73;
inline constexpr std::string_view kTemplateLine =
    "> FILENAME EXT   ######  ##-##-##   \x19\x11" "Begin Description//End Description\x10\x19";
inline constexpr std::string_view kExampleLine =
    "> FIRESTOP EXE    97855  10-02-88   INSTRUCTIONS ON PUTTING OUT SOME FIRES";

// The transfer directory is current while the driver runs; the data
// directory is current again afterwards, however the run ends (a lost
// carrier leaves from inside it), so that every later step and the
// restart find the board's files.
class InTransferDirectory {
 public:
  explicit InTransferDirectory(const std::string& directory)
      : entered_(platform::ChangeDirectory(directory)) {}
  InTransferDirectory(const InTransferDirectory&) = delete;
  InTransferDirectory& operator=(const InTransferDirectory&) = delete;
  ~InTransferDirectory() { platform::ChangeDirectory(SITE.DATADIR); }
  bool Entered() const { return entered_; }

 private:
  bool entered_;
};

bool IsRefusedName(const std::string& name) { return !name.empty() && !IsPlainDosName(name); }

// A protocol key; anything else is asked again. A is abort.
char AskProtocol(std::string_view prompt) {
  for (;;) {
    AskOneKey(std::string(prompt) + kCRLF);
    if (CALL.REPLY == "X" || CALL.REPLY == "Y" || CALL.REPLY == "Z" || CALL.REPLY == "A") return CALL.REPLY[0];
  }
}

void RunDriver(const std::string& directory, bool searchCurrentDirectory) {
  const InTransferDirectory inside(directory);
  // Anywhere else the driver would read or write the board's own files.
  if (!inside.Entered()) {
    std::fprintf(stderr, "bbs: no transfer directory %s: the transfer is skipped\n",
                 directory.c_str());
    return;
  }
  RunForCaller(std::string(kDriverWord) + FILES.XFERCMD, searchCurrentDirectory);
}

Step DescribeUpload() {
  Show(" ");
  Show(kBEL);
  Show(" ");
  Show("Please give the following information on  your upload, follow  FORMAT  as");
  Show("indicated below, placing data  directly under appropriate area's.  Please");
  Show("compare your placement to the EXAMPLE above it. Leave BLANK unsure areas.");
  Show("Press a <CR> AFTER last character entered or /Q to Quit and EXIT to Menu.");
  for (;;) {
    Show(" ");
    Show(kTemplateLine);
    Show(kExampleLine);
    CALL.TIMEROFF = 1;
    do {
      AskLine("> ");
    } while (CALL.REPLY.empty());
    if (CALL.REPLY.find("/Q") != std::string::npos || CALL.REPLY.find("/q") != std::string::npos) {
      CALL.TIMEROFF = 0;
      return Next(FileMenu);
    }
    // A line that ran to the input's end was cut there: its rest (a word
    // carried over, keys still arriving) belongs to the refused line.
    const bool cut = !CALL.CARRY.empty();
    CALL.CARRY.clear();
    if (CALL.REPLY.size() <= kDescriptionLength && !cut) break;
    DropReceivedBytes();
    Show("You EXCEEDED the allowable LINE Length, Try Again...." + kBEL);
  }
  platform::AppendToFile(DataPath(formats::kFileDirectoryFile), formats::UploadLine(CALL.REPLY));
  CALL.TIMEROFF = 0;
  CALL.REPLY = "";
  return Next(FileMenu);
}

}  // namespace

Step DownloadFiles() {
  const char protocol = AskProtocol("Select [X]/y, [Y]modem/BATCH, [Z]modem, or [A]bort : ");
  int counter = 1;
  std::string names;
  FILES.XFERCMD = "";
  if (protocol == 'A') return Next(FileMenu);
  for (;;) {
    AskLineUpper("Enter File # [" + formats::NumberDisplay(counter) +
                 "] to D/L,(A)bort, [<Cr> to Begin]: ");
    if (CALL.REPLY == "A") return Next(FileMenu);
    if (IsRefusedName(CALL.REPLY)) continue;
    if (!CALL.REPLY.empty()) {
      LogActivity(" DL: ", CALL.REPLY);
      names += CALL.REPLY + " ";
    }
    if (protocol == 'X' || CALL.REPLY.empty()) break;
    if (++counter > kBatchNames) break;
  }
  FILES.XFERCMD = DownloadCommand(protocol, SITE.DLDIR, names);
  Show("Begin File Download NOW on YOUR end:");
  RunDriver(SITE.DLDIR, /*searchCurrentDirectory=*/true);
  LogActivity(" Finished DownLoading");
  return Next(FileMenu);
}

Step UploadFiles() {
  const char protocol = AskProtocol("Select [X/y], [Y]modem/batch, [Z]modem or [A]bort: ");
  FILES.XFERCMD = "";
  if (protocol == 'A') return Next(FileMenu);
  std::string name;
  if (protocol == 'X') {
    do {
      AskLineUpper("Enter File Name to U/L: ");
    } while (IsRefusedName(CALL.REPLY));
    name = CALL.REPLY;
    LogActivity(" UL: ", name);
  }
  FILES.XFERCMD = UploadCommand(protocol, SITE.ULDIR, name);
  Show("Begin File UpLoad NOW on YOUR end:");
  // The upload directory holds the callers' files: the driver is never taken from there.
  RunDriver(SITE.ULDIR, /*searchCurrentDirectory=*/false);
  LogActivity(" Finished UpLoading");
  return Next(DescribeUpload);
}

}  // namespace bbs

/*
 * Opens the board's files at the start of a run and closes them at its end, filling the CALL
 * values that come from disk on the way. Missing text files are tolerated: ReadTextFile returns
 * nullopt and its callers here carry on.
 */
#include "bbs/kernel/run_files.h"

#include "bbs/kernel/clean_end.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/failures.h"
#include "bbs/kernel/session_state.h"
#include "formats/caller_text.h"
#include "formats/callers_list.h"
#include "formats/message_header.h"
#include "formats/message_text.h"
#include "formats/site_files.h"
#include "formats/text_lines.h"
#include "formats/user_record.h"

namespace bbs {

namespace {

// The last entry of the list is the one kept; with no file or no entries the three CALL values
// stay as they were.
void ReadLastCaller() {
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kCallersListFile));
  if (!bytes) return;
  std::vector<formats::CallerEntry> entries = formats::ParseCallersList(*bytes);
  if (entries.empty()) return;
  // A name stored before names were held to printable characters still
  // reaches the next caller without its control bytes; the file keeps them.
  CALL.LASTNAME = formats::PrintableOnly(entries.back().name);
  CALL.LASTON = entries.back().logon;
  CALL.LASTOFF = entries.back().logoff;
}

void LoadJokes() {
  // Slot 0 is a filler, so jokes count from 1: two lines read give a size of 3.
  CALL.JOKE.assign(1, "");
  if (std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kJokesFile))) {
    for (std::string& line : formats::SplitScreenLines(*bytes)) CALL.JOKE.push_back(std::move(line));
  }
  // Without jokes the table holds one empty joke.
  if (CALL.JOKE.size() == 1) CALL.JOKE.emplace_back();
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& dosPath) {
  std::optional<std::string> bytes = platform::ReadWholeFile(dosPath);
  // This only sets ERRNUM; the run is not marked unclean, and a later successful read does not
  // clear the code.
  if (!bytes) NoteSkippedFailure(kFileNotFound);
  return bytes;
}

// Has to run after InitGlobals, whose reset of CALL would wipe the line end, last caller and jokes
// set here.
void OpenFiles() {
  ReadBoardConfig();
  CALL.CR = kCR;
  USERFILE.Open(DataPath(formats::kUserFile), formats::kUserRecordLength, /*ownerOnly=*/true);
  MSGHEADERS.Open(DataPath(formats::kMessageHeaderFile), formats::kMessageHeaderLength, /*ownerOnly=*/true);
  MSGTEXT.Open(DataPath(formats::kMessageTextFile), formats::kMessageTextLength, /*ownerOnly=*/true);
  ACTIVITYLOG.Close();
  ACTIVITYLOG.Open(DataPath(formats::kActivityLogFile), /*ownerOnly=*/true);
  ReadLastCaller();
  LoadJokes();
}

// COMPORT is null afterwards, so SendToPort and WaitTxEmpty do nothing.
void ClosePort() { COMPORT.reset(); }

// Log entries must be written before this call, as FinishRun does for the midnight reset.
void CloseAllFiles() {
  ClosePort();
  StampCleanEnd();
  USERFILE.Close();
  MSGHEADERS.Close();
  MSGTEXT.Close();
  ACTIVITYLOG.Close();
  NEWUSERLOG.Close();
}

}  // namespace bbs

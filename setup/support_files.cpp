/*
 * Writes the board's files in a fixed order, sized by the limits in the setup answers. Those
 * limits are doubles, so CreateSupportFiles turns them into whole counts with LoopCount before the
 * helpers fill the record files. The conference questions come midway, so input that ends there
 * leaves the configuration and record files written, but not the lists or the modem settings.
 */
#include "setup/support_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "formats/bulletin_list.h"
#include "formats/callers_list.h"
#include "formats/conference_list.h"
#include "formats/items.h"
#include "formats/message_header.h"
#include "formats/message_text.h"
#include "formats/site_files.h"
#include "formats/user_record.h"
#include "platform/core/files.h"
#include "setup/ask.h"

namespace setup {
namespace {

// The passes of a loop from 1 to `limit`: none below 1, and a limit that is
// not whole counts its whole part, as a counting loop runs.
std::int64_t LoopCount(double limit) {
  // Negated so that NaN, which fails every ordered comparison, gives 0 too; "limit < 1" would let
  // it reach the cast.
  if (!(limit >= 1)) return 0;
  // Casting a double too large for the integer type is undefined, so the cap has to come before
  // the cast.
  if (limit >= 0x1p62) return std::int64_t{1} << 62;  // beyond any disk
  return static_cast<std::int64_t>(std::floor(limit));
}

void WriteMessageHeaders(std::int64_t messages) {
  platform::RecordFile headers;
  headers.Open(formats::kMessageHeaderFile, formats::kMessageHeaderLength, /*ownerOnly=*/true);
  headers.WriteRun(1, messages, formats::EmptyMessageHeader());
  headers.Close();
}

void WriteMessageText(std::int64_t messages, std::int64_t lines) {
  // Signed overflow is undefined, so the product is checked by division first, and lines > 0 keeps
  // that from dividing by zero. 100 messages of 20 lines give 2000 records; 2^62 messages of 4
  // lines exceed max / 4 and take the cap.
  const std::int64_t records = (lines > 0 && messages > std::numeric_limits<std::int64_t>::max() / lines)
                                   ? std::numeric_limits<std::int64_t>::max()
                                   : messages * lines;
  platform::RecordFile text;
  text.Open(formats::kMessageTextFile, formats::kMessageTextLength, /*ownerOnly=*/true);
  text.WriteRun(1, records, formats::FreeTextRecord());
  text.Close();
}

// Sets the level of records 1..users to 0 (free) and keeps their other
// bytes; records past the old end of the file are new and all zero.
void WriteUserFile(std::int64_t users) {
  platform::RecordFile file;
  file.Open(formats::kUserFile, formats::kUserRecordLength, /*ownerOnly=*/true);
  // One more than the whole records, for a last record the file holds in part.
  const std::int64_t existing = std::min(users, file.RecordCount() + 1);
  // With 3 whole records and 10 users, existing is 4: records 1 to 4 are read and written back,
  // and the run below adds 6 fresh ones from record 5. With 2 users only records 1 and 2 change
  // and the run has length 0.
  for (std::int64_t record = 1; record <= existing; ++record) {
    std::string bytes = file.Read(record);
    formats::SetUserLevel(bytes, 0);
    file.Write(record, bytes);
  }
  std::string fresh(formats::kUserRecordLength, '\0');
  formats::SetUserLevel(fresh, 0);
  file.WriteRun(existing + 1, users - existing, fresh);
  file.Close();
}

std::vector<formats::Conference> AskConferences(platform::LineTerminal& terminal, std::int64_t count) {
  std::vector<formats::Conference> conferences;
  for (std::int64_t c = 1; c <= count; ++c) {
    terminal.Write("\nConference number" + formats::NumberDisplay(static_cast<double>(c)) + "\n\n");
    formats::Conference conference;
    // An empty title, like a level of 0 below, is asked for again, so neither gets into the list.
    do {
      conference.name = AskText(terminal, "Conference Title : ");
    } while (conference.name.empty());
    do {
      conference.level = AskNumber(terminal, "Req. Sec.  Level : ");
    } while (conference.level == 0);
    conferences.push_back(std::move(conference));
  }
  return conferences;
}

}  // namespace

void CreateSupportFiles(platform::LineTerminal& terminal, const SetupAnswers& answers) {
  formats::BoardConfig board = answers.board;
  board.NEXTMSG = 1;
  board.CNUM = 1;
  // One count serves both message files, so the text file has room for every header's lines.
  const std::int64_t messages = LoopCount(board.MAXMSGS);

  terminal.Clear();
  terminal.Write("Please Wait ...\n");
  terminal.Write("Setting up Configuration file ...\n");
  // The configuration is given the limits as answered; only the file sizes go through LoopCount.
  platform::RewriteWholeFile(formats::kBoardConfigFile, formats::SerializeBoardConfig(board));

  terminal.Write("Setting up Message header file ...\n");
  WriteMessageHeaders(messages);
  terminal.Write("Setting up Message Data file ...\n");
  WriteMessageText(messages, LoopCount(board.MAXLINES));
  terminal.Write("Setting up User header file ...\n");
  WriteUserFile(LoopCount(board.MAXUSERS));

  const auto conferences = AskConferences(terminal, LoopCount(board.NCONF));
  platform::RewriteWholeFile(formats::kConferenceListFile, formats::SerializeConferenceList(conferences));

  platform::RewriteWholeFile(formats::kCallersListFile, formats::SerializeCallerEntry(
      {std::string(formats::kFirstLogName), "00:00:00", "00:00:00"}), /*ownerOnly=*/true);
  terminal.Clear();
  platform::RewriteWholeFile(formats::kBulletinListFile, formats::SerializeBulletin(formats::MasterBulletin()));
  terminal.Clear();
  platform::RewriteWholeFile(formats::kModemConfigFile, formats::SerializeModemConfig(answers.modem));
  terminal.Clear();
}

}  // namespace setup

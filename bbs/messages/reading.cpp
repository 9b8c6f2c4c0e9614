#include "bbs/messages/reading.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/message_delete.h"
#include "bbs/messages/message_entry.h"
#include "formats/caller_text.h"
#include "formats/items.h"

namespace bbs {

namespace {

inline constexpr std::size_t kReplySubjectKept = 28;
// Headers read at once by the walk to the next message shown.
inline constexpr int kWalkRun = 512;

enum class Verdict { kShow, kSkip, kEnd };

// Which messages a caller sees, decided on the header alone.
Verdict Filter(const formats::MessageHeader& header) {
  if (MAIL.MAILONLY == 1 && header.to != USER.UNM) return Verdict::kSkip;
  if (header.serial == 0) return Verdict::kEnd;
  if (header.conference == -1) return USER.USL >= kSysopLevel ? Verdict::kShow : Verdict::kSkip;
  bool selected = ConferenceSelected(header.conference);
  if (selected && (USER.UNM == header.to || USER.UNM == header.from)) return Verdict::kShow;
  if (selected && USER.USL >= kSysopLevel) return Verdict::kShow;
  if (header.conference == 0) return Verdict::kSkip;
  return selected ? Verdict::kShow : Verdict::kSkip;
}

Step ShowMessage();

// On to the message after MNUM, past the last slot to the end.
Step SkipMessage() {
  ++MAIL.MNUM;
  if (MAIL.MNUM <= SITE.MAXMSGS) return Next(ReadMessage);
  Show(" ");
  Show("End of Messages");
  return Next(MainMenu);
}

Step NextMessage() {
  Show("Next message");
  return Next(SkipMessage);
}

Step AfterReply() {
  MAIL.MNUM = MAIL.ONEMSG;
  return Next(NextMessage);
}

// The test after each line shown: S stops the reading, N skips the message
// (as typed, in either case, when the key ended a pause).
StepRoutine AfterLineKey() {
  if (CALL.KEY.IsEitherCase('S')) return MainMenu;
  if (CALL.KEY.IsEitherCase('N')) return SkipMessage;
  return nullptr;
}

// A header line of a space-filled field, without the trailing spaces; a
// blank field gives no line at all.
void AddFieldLine(std::vector<std::string>& lines, std::string_view label, const std::string& field) {
  const std::string shown = formats::PrintableOnly(field);
  std::size_t end = shown.find_last_not_of(' ');
  if (end != std::string::npos) lines.push_back(std::string(label) + shown.substr(0, end + 1));
}

std::vector<std::string> HeaderLines() {
  std::vector<std::string> lines{" ", "Msg Number :" + formats::NumberDisplay(MAIL.MNUM)};
  AddFieldLine(lines, "From       : ", MAIL.MFROM);
  AddFieldLine(lines, "To         : ", MAIL.MTO);
  lines.push_back("Left on    : " + formats::PrintableOnly(MAIL.MDATE) + " At " + formats::PrintableOnly(MAIL.MTIME));
  lines.push_back("Conference : " + ConferenceLabel(MAIL.MCONF, "Mail Received & Marked for Deletion"));
  AddFieldLine(lines, "Subject    : ", MAIL.MSUBJ);
  return lines;
}

Step DisplayMessage() {
  ReadHeader();
  ClrTheScreenAnReSetStatusBar();
  Show(" ");
  return Next(ShowMessage);
}

Step ChooseAfterMessage();

// The header, the text and the received mark of the current message.
Step ShowMessage() {
  for (const std::string& line : HeaderLines()) {
    Show(line);
    if (StepRoutine next = AfterLineKey()) return Next(next);
  }

  Show("");
  CALL.KEY = {};
  // A damaged block number names no text rather than records outside the file.
  std::vector<std::string> text;
  if (MAIL.MBLK >= 0 && MAIL.MBLK < SITE.MAXMSGS) text = ReadMessageLines(MAIL.MBLK);
  // Lines stored before typed text was filtered are shown as a new line
  // would be kept: colour only.
  for (const std::string& line : text) {
    Show(formats::MessageLineText(line));
    if (StepRoutine next = AfterLineKey()) return Next(next);
  }
  Show(" ");

  // The addressee has received it: marked for the next purge. Only the
  // conference field of the stored header changes; the fields in memory
  // keep the old one.
  formats::MessageHeader stored = HeaderAt(MAIL.MNUM);
  if (stored.to == USER.UNM) {
    stored.conference = -1;
    WriteHeaderAt(MAIL.MNUM, stored);
  }

  Show("(A)gain (N)ext (R)eply (S)top (K)ill");
  if (StepRoutine next = AfterLineKey()) return Next(next);
  return Next(ChooseAfterMessage);
}

Step ChooseAfterMessage() {
  AskOneKey("Enter Your Choice => ");
  if (CALL.REPLY == "R") {
    Show("Reply");
    MAIL.MTO = MAIL.MFROM;
    MAIL.ONEMSG = MAIL.MNUM;
    MAIL.MSUBJ = "R:" + MAIL.MSUBJ.substr(0, kReplySubjectKept);
    return Call(VerifyAddressee, AfterReply);
  }
  if (CALL.REPLY == "S") {
    Show("Stop reading");
    return Next(MainMenu);
  }
  if (CALL.REPLY == "A") {
    Show("Again");
    return Next(ShowMessage);
  }
  if (CALL.REPLY == "K") {
    Show("Kill");
    MAIL.deleteFromReader = true;
    return Call(DeleteMessage, NextMessage);
  }
  return Next(NextMessage);
}

// "Begin Reading Mssg # ..." until a number from 1 to MHIGH or Enter.
Step AskReadNumber() {
  Show("Messages start at #1 and end at #" + formats::NumberDisplay(MAIL.MHIGH));
  AskLine("Begin Reading Mssg # (or <CR>/Exit) => ");
  if (CALL.REPLY.empty()) return Next(MainMenu);
  double number = formats::LeadingNumber(CALL.REPLY);
  if (!(number >= 1 && number <= MAIL.MHIGH)) {
    Show(" ");
    Show("Bad Number, Try Again...");
    return Next(AskReadNumber);
  }
  MAIL.MNUM = static_cast<int>(std::lround(number));
  return Next(StartReading);
}

}  // namespace

Step AskReadStart() {
  return Call(SelectConferences, AskReadNumber);
}

Step StartReading() {
  Show("(S)top, (P)ause, or (N)ext" + CALL.CR);
  return Next(ReadMessage);
}

Step ReadMessage() {
  // Nothing writes the header file during the walk, so its headers are
  // read a run at a time.
  while (MAIL.MNUM >= 1 && MAIL.MNUM <= SITE.MAXMSGS) {
    std::vector<formats::MessageHeader> headers = HeadersFrom(MAIL.MNUM, kWalkRun);
    for (const formats::MessageHeader& header : headers) {
      switch (Filter(header)) {
        case Verdict::kShow:
          return Next(DisplayMessage);
        case Verdict::kSkip:
          ++MAIL.MNUM;
          continue;
        case Verdict::kEnd:
          Show("Sorry, Private Mail" + CALL.CR);
          // The mail-only reading ends here and the statistics go on to the
          // main menu; any other reading asks for its conferences again.
          return Next(MAIL.MAILONLY == 1 ? MainMenu : AskReadStart);
      }
    }
  }
  Show(" ");
  Show("End of Messages");
  return Next(MainMenu);
}

Step ReadMyMail() {
  MAIL.MAILONLY = 1;
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (; MAIL.MNUM >= 1 && MAIL.MNUM <= static_cast<int>(headers.size()); ++MAIL.MNUM) {
    const formats::MessageHeader& header = headers[MAIL.MNUM - 1];
    if (header.conference != -1 && header.to == USER.UNM) return Next(StartReading);
  }
  return Next(MainMenu);
}

}  // namespace bbs

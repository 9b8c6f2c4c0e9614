#include "bbs/messages/message_maintenance.h"

#include <algorithm>
#include <cmath>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/kernel/typed_dates.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/mail_statistics.h"
#include "bbs/messages/message_base.h"
#include "formats/caller_text.h"
#include "formats/fields.h"
#include "formats/items.h"

namespace bbs {

namespace {

// The number text form without its trailing space (" 5").
std::string Number(int value) { return formats::NumberDisplay(value); }

// Reads the MAIL fields and not the stored header, so a listing in the editor includes edits that
// are not saved yet.
void ShowHeaderFields() {
  Show(" ");
  Show("    Message   #:" + Number(MAIL.MNUM));
  ShowTrimmed("(1) From       : " + formats::PrintableOnly(MAIL.MFROM));
  ShowTrimmed("(2) To         : " + formats::PrintableOnly(MAIL.MTO));
  Show("(3) Date       : " + formats::PrintableOnly(MAIL.MDATE));
  Show("(4) Time       : " + formats::PrintableOnly(MAIL.MTIME));
  Show("(5) Conference : " + ConferenceLabel(MAIL.MCONF, "Received & Marked for Deletion"));
  ShowTrimmed("(6) Subject    : " + formats::PrintableOnly(MAIL.MSUBJ));
  Show("    Reference #:" + Number(MAIL.MSER));
}

Step AskHeaderField();

Step AskHeaderNumber() {
  for (;;) {
    Show("Messages start at #1 and end at #" + Number(MAIL.MHIGH) + CALL.CR);
    AskLine("Message Header Number to Edit => ");
    double number = formats::LeadingNumber(CALL.REPLY);
    // The bound is the slot capacity, not the MHIGH just shown. With MAXMSGS 5 and MHIGH 3, a 6 or
    // a 0 goes back to the menu, while a 4 passes here and is turned down below because its serial
    // is 0.
    if (number < 1 || number > SITE.MAXMSGS) return Next(SysopMenu);
    MAIL.MNUM = static_cast<int>(number);
    ReadHeader();
    if (MAIL.MSER != 0) break;
    Show(" ");
    Show("No such message" + kBEL);
  }
  ShowHeaderFields();
  return Next(AskHeaderField);
}

// Edits change MAIL only; S alone writes them to the slot, and Q leaves the stored header as it
// was. An empty reply to a field prompt keeps the old value.
Step AskHeaderField() {
  for (;;) {
    Show(" ");
    AskOneKey("Line Number, (L)ist, (S)ave, or (Q)uit => ");
    if (CALL.REPLY == "S") {
      Show("Save");
      WriteHeader();
      return Next(SysopMenu);
    }
    if (CALL.REPLY == "Q") {
      Show("Quit");
      return Next(SysopMenu);
    }
    if (CALL.REPLY == "L") {
      Show("List");
      ShowHeaderFields();
    } else if (CALL.REPLY == "1") {
      AskLineUpper("From     : ");
      if (!CALL.REPLY.empty()) MAIL.MFROM = CALL.REPLY;
    } else if (CALL.REPLY == "2") {
      AskLineUpper("To       : ");
      if (!CALL.REPLY.empty()) MAIL.MTO = CALL.REPLY;
    } else if (CALL.REPLY == "3") {
      AskLineUpper("Date     : ");
      if (!CALL.REPLY.empty()) MAIL.MDATE = CALL.REPLY;
    } else if (CALL.REPLY == "4") {
      AskLineUpper("Time     : ");
      if (!CALL.REPLY.empty()) MAIL.MTIME = CALL.REPLY;
    } else if (CALL.REPLY == "5") {
      AskLineUpper("Confernc.: ");
      if (!CALL.REPLY.empty()) {
        double conference = formats::LeadingNumber(CALL.REPLY);
        // The range is tested before the number is cut to a whole 16-bit value. With NCONF 2, both
        // 3 and -2 leave MCONF alone, while -1 marks the message for deletion.
        if (conference >= -1 && conference <= SITE.NCONF) MAIL.MCONF = formats::ToInt16(std::trunc(conference));
      }
    } else if (CALL.REPLY == "6") {
      // The subject keeps its case, unlike the other fields, which are read in upper case.
      AskLine("Subject  : ");
      if (!CALL.REPLY.empty()) MAIL.MSUBJ = CALL.REPLY;
    }
  }
}

}  // namespace

Step PurgeMessages() {
  if (USER.USL < kSysopLevel && CALL.presence != Presence::kNone) return Next(SysopMenu);
  Show("This command will delete all messages");
  Show("that have been flagged for deletion");
  AskOneKey("Do you wish to continue (Y/N) ? ");
  if (CALL.REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  Show("Please wait... This could take a while");
  std::vector<formats::MessageHeader> headers = AllHeaders();
  // In runs of slots: the run's headers are written first, then the blocks
  // they gave back are freed, so a crash leaves at worst a block of text
  // that no header holds (the next save reclaims it), never a header
  // whose text is gone.
  constexpr std::size_t kSlotsPerRun = (1 << 20) / formats::kMessageHeaderLength;
  for (std::size_t run = 0; run < headers.size(); run += kSlotsPerRun) {
    const std::size_t end = std::min(headers.size(), run + kSlotsPerRun);
    std::size_t firstMarked = end;
    std::size_t lastMarked = run;
    std::vector<int> blocks;
    for (std::size_t i = run; i < end; ++i) {
      formats::MessageHeader& header = headers[i];
      if (header.conference != -1) continue;
      // An unused slot keeps the block number of a message that moved away
      // (or was never given one): freeing that block would destroy the text
      // of a live message, so only a used slot gives its block back.
      if (header.serial != 0) blocks.push_back(header.block);
      header.serial = 0;
      header.conference = 0;
      header.from.clear();
      header.to.clear();
      firstMarked = std::min(firstMarked, i);
      lastMarked = i;
    }
    if (firstMarked == end) continue;
    WriteHeaderRun(headers, firstMarked, lastMarked + 1);
    FreeMessageBlocks(std::move(blocks));
  }
  Show("Stage 1 completed ..... Please Wait");
  // Compaction: each unused slot takes the next used one, keeping the
  // order. The pass runs to its end only when no slot is left unused.
  MoveMessagesDown(headers);
  const bool reachedEnd = std::all_of(headers.begin(), headers.end(),
                                      [](const formats::MessageHeader& header) { return header.serial != 0; });
  if (reachedEnd) Show("Stage 2 completed...... Returning to BBS");
  MAIL.QUIETSTAT = 1;
  return Call(MailStatistics, SysopMenu);
}

Step EditHeader() {
  if (USER.USL < kPrivateScanLevel && CALL.presence != Presence::kNone) return Next(SysopMenu);
  return Next(AskHeaderNumber);
}

Step MarkOldMessages() {
  if (USER.USL < kSysopLevel) return Next(SysopMenu);
  std::string cutOff;
  for (;;) {
    Show(" ");
    AskLine("Mark to Delete Msgs On or Before :(MM-DD-YYYY) > ");
    std::string problem = DateProblem(CALL.REPLY);
    if (problem.empty()) {
      // Copied because the question below overwrites CALL.REPLY.
      cutOff = CALL.REPLY;
      break;
    }
    Show(problem);
  }
  Show("Mark for Delete all Msg On or before " + cutOff + ".");
  Show(" ");
  AskOneKey("Are you sure (Y/N) ? ");
  if (CALL.REPLY != "Y") {
    Show("No");
    return Next(SysopMenu);
  }
  Show("Yes");
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    formats::MessageHeader& header = headers[i];
    // A blank date means the slot has none, and it is tested first so that DateKey never gets it.
    // The cut-off day itself is included: for 12-31-1990, a message of that day is marked and one
    // of 01-02-1991 is not. The serial is not looked at, so an unused slot that kept its date is
    // marked too.
    if (header.date == std::string(10, ' ') || DateKey(header.date) > DateKey(cutOff)) continue;
    header.conference = -1;
    WriteHeaderAt(static_cast<int>(i) + 1, header);
  }
  return Next(SysopMenu);
}

}  // namespace bbs

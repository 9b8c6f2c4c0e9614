/*
 * Asks for a start number and lists from there the messages the caller may see. ScanMessages
 * leaves the accepted number in MAIL.MNUM, and ListFromMessage, run as the next step, advances
 * that same field as its loop counter, so the position passes through shared state. A refused
 * number leads back to the question; an empty reply or the end of the listing leads to the main
 * menu.
 */
#include "bbs/messages/scan.h"

#include <cmath>
#include <string>
#include <vector>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "formats/caller_text.h"
#include "formats/items.h"

namespace bbs {

namespace {

inline constexpr int kMessagesPerPage = 6;

// Level 4990 and up see every message; below it a caller sees his own
// mail and the public conferences his level opens, nothing marked.
bool Listable(const formats::MessageHeader& header) {
  if (USER.USL >= kPrivateScanLevel) return true;
  // Tested before the caller's own mail, so a marked message is hidden even from its sender and
  // addressee.
  if (header.conference == -1) return false;
  if (USER.UNM == header.to || USER.UNM == header.from) return true;
  if (header.conference == 0) return false;
  if (header.conference < 0 || static_cast<std::size_t>(header.conference) >= MAIL.CONFSEC.size()) {
    return false;
  }
  return MAIL.CONFSEC[header.conference] <= USER.USL;
}

Step ListFromMessage() {
  int listed = 0;
  CALL.pauseAfterLine = false;
  bool pausing = true;  // until the caller asks for non-stop
  Show("(S)top, (N)onstop, or (P)ause Keys active !" + CALL.CR);
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (; MAIL.MNUM <= static_cast<int>(headers.size()); ++MAIL.MNUM) {
    const formats::MessageHeader& header = headers[MAIL.MNUM - 1];
    TakeHeader(header);
    // Serial 0 means an unused slot and ends the listing, so used slots must come before free
    // ones.
    if (MAIL.MSER == 0) {
      Show(" " + CALL.CR);
      AskOneKey("Press any key to continue .....");
      return Next(MainMenu);
    }
    if (!Listable(header)) continue;
    ++listed;
    Show(std::string(42, ' '));
    Show("Message Number  :" + formats::NumberDisplay(MAIL.MNUM));
    Show("Conference Area : " + ConferenceLabel(MAIL.MCONF, "Received & Marked for Deletion"));
    // Hidden messages do not count. At the sixth listed one, 6 > 5 arms the pause for the subject
    // line alone; the count then restarts, in non-stop mode too.
    if (listed > kMessagesPerPage - 1) CALL.pauseAfterLine = pausing;
    Show("Subject Matter  : " + formats::PrintableOnly(MAIL.MSUBJ));
    CALL.pauseAfterLine = false;
    if (listed > kMessagesPerPage - 1) listed = 0;
    // The key that ends a pause comes as typed, in either case.
    if (CALL.KEY.IsEitherCase('S')) {
      Show(" " + CALL.CR);
      return Next(MainMenu);
    }
    if (CALL.KEY.IsEitherCase('N')) pausing = false;
  }
  Show(" " + CALL.CR);
  return Next(MainMenu);
}

}  // namespace

Step ScanMessages() {
  Show("Messages start at #1 and end at #" + formats::NumberDisplay(MAIL.MHIGH));
  AskLine("Start Scan at Mssg # (or <CR>/Exit) => ");
  if (CALL.REPLY.empty()) return Next(MainMenu);
  double number = formats::LeadingNumber(CALL.REPLY);
  // The negated range refuses a NaN too. It comes before the rounding, so 0.6 is refused, while
  // 2.5 starts at 3.
  if (!(number >= 1 && number <= MAIL.MHIGH)) {
    Show("No such message number !" + CALL.CR);
    return Next(ScanMessages);
  }
  MAIL.MNUM = static_cast<int>(std::lround(number));
  return Next(ListFromMessage);
}

}  // namespace bbs

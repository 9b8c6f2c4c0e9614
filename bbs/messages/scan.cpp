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
#include "bbs/messages/conferences.h"
#include "bbs/messages/message_base.h"
#include "formats/caller_text.h"
#include "formats/items.h"

namespace bbs {

namespace {

inline constexpr int kMessagesPerPage = 6;

// Level 4990 and up see every message; below it a caller sees his own
// mail and the public conferences his level opens, nothing marked.
bool Listable(const formats::MessageHeader& header) {
  if (USL >= kPrivateScanLevel) return true;
  if (header.conference == -1) return false;
  if (UNM == header.to || UNM == header.from) return true;
  if (header.conference == 0) return false;
  if (header.conference < 0 || static_cast<std::size_t>(header.conference) >= CONFSEC.size()) {
    return false;
  }
  return CONFSEC[header.conference] <= USL;
}

Step ListFromMessage() {
  int listed = 0;
  PAUSE = "";
  std::string pauseMode = "P";
  Show("(S)top, (N)onstop, or (P)ause Keys active !" + CR);
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (; MNUM <= static_cast<int>(headers.size()); ++MNUM) {
    const formats::MessageHeader& header = headers[MNUM - 1];
    TakeHeader(header);
    if (MSER == 0) {
      Show(" " + CR);
      AskOneKey("Press any key to continue .....");
      return Next(MainMenu);
    }
    if (!Listable(header)) continue;
    ++listed;
    Show(std::string(42, ' '));
    Show("Message Number  :" + formats::NumberDisplay(MNUM));
    Show("Conference Area : " + ConferenceLabel(MCONF, "Received & Marked for Deletion"));
    if (listed > kMessagesPerPage - 1) PAUSE = pauseMode;
    Show("Subject Matter  : " + formats::PrintableOnly(MSUBJ));
    PAUSE = "";
    if (listed > kMessagesPerPage - 1) listed = 0;
    // The key that ends a pause comes as typed, in either case.
    if (KEY == "S" || KEY == "s") {
      Show(" " + CR);
      return Next(MainMenu);
    }
    if (KEY == "N" || KEY == "n") pauseMode = "X";
  }
  Show(" " + CR);
  return Next(MainMenu);
}

}  // namespace

Step ScanMessages() {
  Show("Messages start at #1 and end at #" + formats::NumberDisplay(MHIGH));
  AskLine("Start Scan at Mssg # (or <CR>/Exit) => ");
  if (REPLY.empty()) return Next(MainMenu);
  double number = formats::LeadingNumber(REPLY);
  if (!(number >= 1 && number <= MHIGH)) {
    Show("No such message number !" + CR);
    return Next(ScanMessages);
  }
  MNUM = static_cast<int>(std::lround(number));
  return Next(ListFromMessage);
}

}  // namespace bbs

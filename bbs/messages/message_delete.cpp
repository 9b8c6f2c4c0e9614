#include "bbs/messages/message_delete.h"

#include <cmath>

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

Step FinishDelete() {
  if (MAIL.deleteFromReader) {
    MAIL.deleteFromReader = false;
    return Return(MainMenu);
  }
  return Next(MainMenu);
}

}  // namespace

Step AskDeleteMessage() {
  Show("Messages start at #1 and end at #" + formats::NumberDisplay(MAIL.MHIGH) + CALL.CR);
  AskLine("Message Number to delete => ");
  double number = formats::LeadingNumber(CALL.REPLY);
  // With MHIGH 0 every number is refused.
  if (!(number >= 1 && number <= MAIL.MHIGH)) return Next(MainMenu);
  // Rounding stays in range: with MHIGH 7, 6.6 becomes 7.
  MAIL.MNUM = static_cast<int>(std::lround(number));
  return Next(DeleteMessage);
}

Step DeleteMessage() {
  ReadHeader();
  if (MAIL.MSER == 0 || MAIL.MCONF < 0) {
    Show("No such message");
    return FinishDelete();
  }
  if (USER.USL < kSysopLevel && USER.UNM != MAIL.MFROM && USER.UNM != MAIL.MTO) {
    Show(" ");
    Show("SORRY, Not your Message !!!" + kBEL);
    return FinishDelete();
  }
  Show(" ");
  Show("Message Number : " + formats::NumberDisplay(MAIL.MNUM));
  Show("Subject        : " + formats::PrintableOnly(MAIL.MSUBJ));
  Show("To             : " + formats::PrintableOnly(MAIL.MTO));
  if (MAIL.MCONF > 0) Show("Conference Area: " + ConferenceName(MAIL.MCONF));
  Show(" ");
  AskOneKey("Delete (Y/N) => ");
  if (CALL.REPLY == "Y") {
    Show("Yes");
    // The serial stays nonzero, so the statistics pass counts this slot as marked instead of
    // stopping there.
    MAIL.MCONF = -1;
    WriteHeader();
  } else {
    Show("No");
  }
  return FinishDelete();
}

}  // namespace bbs

#include "bbs/messages/message_delete.h"

#include <cmath>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/message_base.h"
#include "formats/caller_text.h"
#include "formats/items.h"

namespace bbs {

namespace {

Step FinishDelete() {
  if (KILLREAD == "Y") {
    KILLREAD = "";
    return Return(MainMenu);
  }
  return Next(MainMenu);
}

}  // namespace

Step AskDeleteMessage() {
  Show("Messages start at #1 and end at #" + formats::NumberDisplay(MHIGH) + CR);
  AskLine("Message Number to delete => ");
  double number = formats::LeadingNumber(REPLY);
  if (!(number >= 1 && number <= MHIGH)) return Next(MainMenu);
  MNUM = static_cast<int>(std::lround(number));
  return Next(DeleteMessage);
}

Step DeleteMessage() {
  ReadHeader();
  if (MSER == 0 || MCONF < 0) {
    Show("No such message");
    return FinishDelete();
  }
  if (USL < kSysopLevel && UNM != MFROM && UNM != MTO) {
    Show(" ");
    Show("SORRY, Not your Message !!!" + kBEL);
    return FinishDelete();
  }
  Show(" ");
  Show("Message Number : " + formats::NumberDisplay(MNUM));
  Show("Subject        : " + formats::PrintableOnly(MSUBJ));
  Show("To             : " + formats::PrintableOnly(MTO));
  if (MCONF > 0) Show("Conference Area: " + ConferenceName(MCONF));
  Show(" ");
  AskOneKey("Delete (Y/N) => ");
  if (REPLY == "Y") {
    Show("Yes");
    MCONF = -1;
    WriteHeader();
  } else {
    Show("No");
  }
  return FinishDelete();
}

}  // namespace bbs

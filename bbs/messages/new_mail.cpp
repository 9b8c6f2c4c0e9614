#include "bbs/messages/new_mail.h"

#include <vector>

#include "bbs/kernel/current_user.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/reading.h"

namespace bbs {

namespace {

// New messages fill the lowest free slots in serial order, so the first new
// one starts the reading and every message after it is new as well.
Step FindFirstNewMessage() {
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (; MAIL.MNUM >= 1 && MAIL.MNUM <= static_cast<int>(headers.size()); ++MAIL.MNUM) {
    const formats::MessageHeader& header = headers[MAIL.MNUM - 1];
    if (header.serial == 0) break;
    if (header.serial >= USER.URN) return Next(StartReading);
  }
  Show(" ");
  Show("<<======== No NEW Messages =======>>");
  Show(" ");
  return Next(MainMenu);
}

}  // namespace

Step ReadNewMessages() {
  MAIL.MNUM = 1;
  return Call(SelectConferences, FindFirstNewMessage);
}

}  // namespace bbs

/*
 * Walks the message slots once, counts the messages for the caller and leaves the highest used
 * slot in MAIL.MHIGH. With QUIETSTAT at 1 it then returns to the step that called it; otherwise it
 * shows the counts and, if mail is waiting, offers to go on to reading it. The walk overwrites
 * MNUM and the current header in MAIL, so neither can be relied on afterwards.
 */
#include "bbs/messages/mail_statistics.h"

#include <string>
#include <vector>

#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "bbs/messages/reading.h"
#include "formats/items.h"

namespace bbs {

namespace {

struct MailCounts {
  int toYou = 0;
  int byYou = 0;
  int newSinceLastCall = 0;
  int publicPosted = 0;
  int privatePosted = 0;
  int marked = 0;
};

// The three tests are independent: a message the caller wrote to himself can raise all three
// counts. With URN 4, serial 4 is new and serial 3 is not.
void CountPersonal(MailCounts& counts) {
  if (MAIL.MSER >= USER.URN) ++counts.newSinceLastCall;
  if (MAIL.MFROM == USER.UNM) ++counts.byYou;
  if (MAIL.MTO == USER.UNM) ++counts.toYou;
}

// Counts every message up to the first unused slot and sets MHIGH. Private
// mail counts for the caller only where he may see it (his own, or all of
// it from level 4990); public mail of every conference and marked messages
// of everybody count.
MailCounts CountMessages() {
  MailCounts counts;
  // This value stands when no slot is unused. With slot 6 the first unused one, the loop sets it
  // to 5; with slot 1, to 0.
  MAIL.MHIGH = SITE.MAXMSGS;
  std::vector<formats::MessageHeader> headers = AllHeaders();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    MAIL.MNUM = static_cast<int>(i) + 1;
    TakeHeader(headers[i]);
    if (MAIL.MSER == 0) {
      MAIL.MHIGH = MAIL.MNUM - 1;
      break;
    }
    if (MAIL.MCONF == 0) {
      ++counts.privatePosted;
      if (MAIL.MFROM == USER.UNM || MAIL.MTO == USER.UNM || USER.USL >= kPrivateScanLevel) CountPersonal(counts);
    } else if (MAIL.MCONF == -1) {
      // Marked mail is counted here alone, so it no longer shows as waiting for its addressee.
      ++counts.marked;
    } else {
      ++counts.publicPosted;
      CountPersonal(counts);
    }
  }
  return counts;
}

std::string Count(int value) { return formats::NumberDisplay(value); }

}  // namespace

Step MailStatistics() {
  CALL.newMailDue = false;
  MAIL.MHIGH = 0;
  if (MAIL.QUIETSTAT != 1) {
    Show(" ");
    Show("Please wait ..." + CALL.CR);
  }
  MailCounts counts = CountMessages();
  if (MAIL.QUIETSTAT == 1) {
    // Reset before returning, or the next statistics would stay silent too.
    MAIL.QUIETSTAT = 0;
    return Return(MainMenu);
  }
  const std::string rule(36, '=');
  Show("Messages start at #1 and end at #" + Count(MAIL.MHIGH) + CALL.CR);
  Show(rule);
  Show("Mail Waiting, Addressed to You :" + Count(counts.toYou));
  Show("Number of Messages Left by You :" + Count(counts.byYou));
  Show("New Messages Since Last Logon  :" + Count(counts.newSinceLastCall));
  Show("Public Messages Posted are     :" + Count(counts.publicPosted));
  Show("Private Messages Posted are    :" + Count(counts.privatePosted));
  Show("Total Received & Marked Delete :" + Count(counts.marked));
  Show(rule + CALL.CR);
  AskOneKey("Press any key to continue .....");
  Show(CALL.CR);
  if (counts.toYou >= 1) {
    AskOneKey("Read Your Mail Now (Y/N) ? " + kBEL);
    if (CALL.REPLY == "Y") {
      Show("Yes" + CALL.CR);
      // Counting left MNUM at the last slot it looked at.
      MAIL.MNUM = 1;
      LogActivity(" Read New Mail");
      SelectAllConferences();
      return Next(ReadMyMail);
    }
    Show("No");
  }
  Show(" ");
  return Next(MainMenu);
}

}  // namespace bbs

/*
 * Shows callers the bulletins their level allows, as a list or one at a time, and reads the list
 * for the sysop's maintenance as well. BulletinMenu prints the banner and goes on to
 * BulletinPrompt, which turns the reply into the next step. A listing or a failed request comes
 * back through the banner, while a bulletin that was shown returns straight to the prompt.
 * BULLETIN carries the requested number between steps, and its record changes with each
 * TakeBulletin.
 */
#include "bbs/bulletins/bulletin_menu.h"

#include <vector>

#include "bbs/bulletins/bulletin_state.h"
#include "bbs/kernel/activity_log.h"
#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/run_files.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_statistics.h"
#include "formats/bulletin_list.h"
#include "formats/fields.h"
#include "formats/items.h"
#include "formats/site_files.h"

namespace bbs {

namespace {

inline constexpr int kBulletinsPerPage = 6;

// The way on from the department: the new-mail summary, which ends at the
// main menu.
Step LeaveForMailSummary() { return Next(MailStatistics); }

}  // namespace

std::vector<formats::Bulletin> ReadBulletinList() {
  std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kBulletinListFile));
  return bytes ? formats::ParseBulletinList(*bytes) : std::vector<formats::Bulletin>{};
}

// The order matters: BLEVEL refers to the level inside record, so the rounded value must be set
// after the copy or the copy would overwrite it.
void TakeBulletin(const formats::Bulletin& bulletin) {
  BULLETIN.record = bulletin;
  BULLETIN.BLEVEL = formats::ToInt16(bulletin.level);
}

Step BulletinMenu() {
  Show(" ");
  Show("************ Bulletin Department ************");
  Show("EXTRA/FLASH >>READ ALL ABOUT IT<< EXTRA/FLASH");
  Show("*********************************************");
  Show(" ");
  return Next(BulletinPrompt);
}

Step BulletinPrompt() {
  for (;;) {
    Show("Hit  <Enter> to Skip Bulletins and continue");
    Show("to (M)ain menu, (S) to See Bulletin List or");
    Show("Enter Bulletin Number to Display to Console");
    Show(" ");
    AskLineUpper("What is your request? --->");
    if (CALL.REPLY.empty() && CALL.newMailDue) return LeaveForMailSummary();
    if (CALL.REPLY.empty()) {
      Show(" ");
      continue;
    }
    if (CALL.REPLY == "M") {
      Show(" ");
      return LeaveForMailSummary();
    }
    // An S anywhere is enough, so LIST works too, while M has to be the whole reply.
    if (CALL.REPLY.find('S') != std::string::npos) {
      LogActivity(" Listed Bulletins");
      return Next(ListBulletins);
    }
    double number = formats::LeadingNumber(CALL.REPLY);
    // Zero, or a reply such as HELLO that gives no number, shows the banner again.
    if (number < 1) return Next(BulletinMenu);
    // Capped before the cast, so 99999 becomes 32767 and goes through the ordinary lookup.
    BULLETIN.requested = number > 32767 ? 32767 : static_cast<int>(number);
    return Next(ShowBulletin);
  }
}

Step ListBulletins() {
  std::vector<formats::Bulletin> bulletins = ReadBulletinList();
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  int position = 0;
  int shown = 0;
  bool pausing = true;  // until the caller asks for non-stop
  for (const formats::Bulletin& bulletin : bulletins) {
    TakeBulletin(bulletin);
    ++position;
    if (USER.USL < BULLETIN.BLEVEL) continue;
    ++shown;
    Show(std::string(41, ' '));
    if (CALL.KEY.Is('S')) return Next(BulletinMenu);
    Show("Bulletin Number :" + formats::NumberDisplay(position));
    Show("Title or Topic  : " + BULLETIN.BTITLE);
    // The pause is set for the date line of every sixth bulletin shown, then cleared so that other
    // lines run on. With 13 visible bulletins it falls after the 6th and the 12th; hidden ones do
    // not count. An N turns it off for the rest of this listing only.
    if (shown > kBulletinsPerPage - 1) CALL.pauseAfterLine = pausing;
    Show("Date of release : " + BULLETIN.BDATE);
    CALL.pauseAfterLine = false;
    if (shown > kBulletinsPerPage - 1) shown = 0;
    if (CALL.KEY.Is('S')) return Next(BulletinMenu);
    if (CALL.KEY.Is('N')) pausing = false;
  }
  Show(" ");
  return Next(BulletinMenu);
}

Step ShowBulletin() {
  std::vector<formats::Bulletin> bulletins = ReadBulletinList();
  int position = 0;
  for (const formats::Bulletin& bulletin : bulletins) {
    ++position;
    TakeBulletin(bulletin);
    // A bulletin above the caller's level is passed over like a wrong number, so both end in the
    // same message and its existence is not given away.
    if (position != BULLETIN.requested || USER.USL < BULLETIN.BLEVEL) continue;
    ClrTheScreenAnReSetStatusBar();
    LogActivity(" Read Bull: ", BULLETIN.BTITLE);
    Show(" ");
    ShowFile(DataPath(BULLETIN.BFILE));
    AskOneKey("Press any key to continue .....");
    Show(" ");
    return Next(BulletinPrompt);
  }
  Show("No such bulletin");
  return Next(BulletinMenu);
}

}  // namespace bbs

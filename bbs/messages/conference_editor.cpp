/*
 * Lets the sysop add, delete and edit message conferences. EditConferences checks access and leads
 * to ConferencePrompt, which handles adding and deleting itself and passes a chosen number to
 * EditOneConference through MAIL.editedConference. A conference's number is its position, from 1
 * to SITE.NCONF, in MAIL.CONFNAME and MAIL.CONFSEC and in the list file, so the order of entries
 * must not change.
 */
#include "bbs/messages/conference_editor.h"

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conference_selection.h"
#include "bbs/messages/conferences.h"
#include "bbs/messages/mail_state.h"
#include "bbs/messages/message_base.h"
#include "formats/conference_list.h"
#include "formats/items.h"
#include "formats/site_files.h"
#include "platform/core/files.h"

namespace bbs {

namespace {

// The upper limit for a level typed here, and also the level a deleted conference's slot is given.
inline constexpr int kHighestConferenceLevel = 5000;

// Writes the whole file from the tables, in number order, so the tables must be loaded and NCONF
// right before this is called.
void RewriteConferenceList() {
  std::vector<formats::Conference> list;
  for (int i = 1; i <= SITE.NCONF; ++i) list.push_back({MAIL.CONFNAME[i], double(MAIL.CONFSEC[i])});
  platform::RewriteWholeFile(DataPath(formats::kConferenceListFile), formats::SerializeConferenceList(list));
}

Step EditOneConference();

Step ConferencePrompt() {
  for (;;) {
    Show(" ");
    AskLineUpper("Conference #, (A)dd, (D)elete, (L=List) <CR>/Quit => ");
    if (CALL.REPLY.empty()) return Next(SysopMenu);
    // An L anywhere in the reply lists the conferences and asks again; this comes before the tests
    // for A and D, which need the exact letter.
    if (CALL.REPLY.find('L') != std::string::npos) {
      ListConferences();
      continue;
    }
    break;
  }
  if (CALL.REPLY == "A") {
    AskLine("Conference Name ==> ");
    if (CALL.REPLY.empty()) return Next(SysopMenu);
    // Copied because the next question overwrites CALL.REPLY.
    std::string name = CALL.REPLY;
    AskLine("Security Level => ");
    double level = formats::LeadingNumber(CALL.REPLY);
    if (level < 1 || level > kHighestConferenceLevel) return Next(SysopMenu);
    AskOneKey("Is the above Info correct (Y/N) ? ");
    if (CALL.REPLY != "Y") {
      Show("No");
      return Next(SysopMenu);
    }
    Show("Yes");
    ++SITE.NCONF;
    // Appending puts the new conference last, so the existing ones keep their numbers.
    platform::AppendToFile(DataPath(formats::kConferenceListFile), formats::SerializeConference({name, level}));
    LoadConferenceTables();
    return Next(SysopMenu);
  }
  if (CALL.REPLY == "D") {
    for (;;) {
      AskLineUpper("Conference Number to delete (L=List) => ");
      if (CALL.REPLY.find('L') == std::string::npos) break;
      ListConferences();
    }
    double number = formats::LeadingNumber(CALL.REPLY);
    // The range is checked before the cast, which cuts off a fraction, so n is a valid table
    // index: with NCONF at 3, 2.5 becomes 2 and 3.5 is refused.
    if (number < 1 || number > SITE.NCONF) return Next(SysopMenu);
    int n = static_cast<int>(number);
    Show("Cagegory Name : " + MAIL.CONFNAME[n]);
    Show(kBEL + "Warning!!!" + kBEL);
    Show("If you delete this Conference, all of the messages under this Conference at the");
    Show("present time will be deleted.");
    AskOneKey("Do you wish to delete this Conference (Y/N) ? ");
    if (CALL.REPLY != "Y") {
      Show("No");
      return Next(SysopMenu);
    }
    Show("Yes");
    Show("Please wait...");
    // The slot is kept and renamed, not removed, because message headers refer to conferences by
    // number: after deleting 2 of 3, the third is still 3.
    MAIL.CONFNAME[n] = "EMPTY";
    MAIL.CONFSEC[n] = kHighestConferenceLevel;
    RewriteConferenceList();
    std::vector<formats::MessageHeader> headers = AllHeaders();
    // A header with serial 0 ends the scan. Matching headers get conference -1, which is no valid
    // conference number, and are written back in place; header positions start at 1, hence i + 1.
    for (std::size_t i = 0; i < headers.size() && headers[i].serial != 0; ++i) {
      if (headers[i].conference != n) continue;
      headers[i].conference = -1;
      WriteHeaderAt(static_cast<int>(i) + 1, headers[i]);
    }
    return Next(SysopMenu);
  }
  double number = formats::LeadingNumber(CALL.REPLY);
  if (number < 1 || number > SITE.NCONF) return Next(SysopMenu);
  MAIL.editedConference = static_cast<int>(number);
  return Next(EditOneConference);
}

// The outer loop shows both lines again after a change, the inner one just repeats the question.
// New values go into the MAIL tables at once, and (S)ave writes them to the file.
Step EditOneConference() {
  const int n = MAIL.editedConference;
  for (;;) {
    Show(" ");
    Show("(1) Conference Name  : " + MAIL.CONFNAME[n]);
    Show("(2) Security Level   :" + formats::NumberDisplay(MAIL.CONFSEC[n]));
    for (bool changed = false; !changed;) {
      Show(" ");
      AskLineUpper("Line number, (S)ave, (Q)uit => ");
      if (CALL.REPLY == "S") {
        RewriteConferenceList();
        return Next(SysopMenu);
      }
      if (CALL.REPLY == "Q") return Next(SysopMenu);
      if (CALL.REPLY == "1") {
        Show(" ");
        AskLine("New Name           : ");
        // An empty name leaves changed false, so the old name stays and the line number is asked
        // again.
        if (!CALL.REPLY.empty()) {
          MAIL.CONFNAME[n] = CALL.REPLY;
          changed = true;
        }
      } else if (CALL.REPLY == "2") {
        Show(" ");
        AskLine("New Security Level : ");
        double level = formats::LeadingNumber(CALL.REPLY);
        if (level > 0 && level <= kHighestConferenceLevel) {
          MAIL.CONFSEC[n] = static_cast<int>(level);
          changed = true;
        }
      }
    }
  }
}

}  // namespace

// Both conditions must hold to be turned back: a user below kSysopLevel still gets in when
// CALL.ONLINE is something other than "O".
Step EditConferences() {
  if (USER.USL < kSysopLevel && CALL.ONLINE == "O") return Next(SysopMenu);
  return Next(ConferencePrompt);
}

}  // namespace bbs

/*
 * Keeps the caller's choice of conferences in MAIL.CONFSEL and turns conference numbers into names
 * and labels. SelectConferences() clears the public entries, then either marks what the caller's
 * level opens or hands over to a step that takes one conference per answer; ConferenceSelected()
 * reads the marks afterwards. Numbers from replies and headers pass a range check before they
 * index a table.
 */
#include "bbs/messages/conference_selection.h"

#include <cmath>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/mail_state.h"
#include "formats/items.h"

namespace bbs {

namespace {

bool IsConference(int conference) {
  return conference >= 0 && static_cast<std::size_t>(conference) < MAIL.CONFSEL.size() &&
         conference <= SITE.NCONF;
}

// The range check has to come first, since && then keeps a bad number from indexing CONFSEC.
bool MayUse(int conference) { return IsConference(conference) && USER.USL >= MAIL.CONFSEC[conference]; }

// The reply as a conference number; a value far out of range stays out of range.
int ReplyConference() {
  double value = formats::LeadingNumber(CALL.REPLY);
  // Written as a negation so that NaN is refused too. With NCONF 3, a reply of 3.6 passes and
  // rounds to 4, which MayUse() then turns down.
  if (!(value > -1.0 && value < SITE.NCONF + 1.0)) return -1;
  return static_cast<int>(std::lround(value));
}

// The selective choice: one conference per answer until Enter.
Step ChooseSelectedConferences() {
  Show("Enter Conference's to Scan");
  for (;;) {
    AskLineUpper("First/Next/<CR> to Begin (L=List) => ");
    if (CALL.REPLY.find('L') != std::string::npos) {
      ListConferences();
      continue;
    }
    if (CALL.REPLY.empty()) return Return(MainMenu);
    int conference = ReplyConference();
    if (!MayUse(conference)) {
      Show("Sorry...No such Conference, try Again !");
      // Starting the step again repeats the heading; the conferences chosen so far stay marked.
      return Next(ChooseSelectedConferences);
    }
    MAIL.CONFSEL[conference] = 1;
    Show(MAIL.CONFNAME[conference]);
  }
}

}  // namespace

Step SelectConferences() {
  // Private mail (entry 0) keeps its choice from an earlier selection.
  for (std::size_t i = 1; i < MAIL.CONFSEL.size(); ++i) MAIL.CONFSEL[i] = 0;
  Show(" ");
  AskOneKey("Select (G)lobal/(S)elective Search, <CR>=Quit => ");
  if (CALL.REPLY.empty()) {
    Show("Quit");
    return Next(MainMenu);
  }
  if (CALL.REPLY != "S") {
    Show(" ");
    Show("<< Global Message Search Selected >>");
    SelectAllConferences();
    return Return(MainMenu);
  }
  Show(" ");
  Show("Selective Search Requested");
  return Next(ChooseSelectedConferences);
}

// Sets marks and clears none, so whoever wants exactly this set has to clear CONFSEL first.
void SelectAllConferences() {
  for (int i = 0; i <= SITE.NCONF; ++i) {
    if (MayUse(i)) MAIL.CONFSEL[i] = 1;
  }
}

void ListConferences() {
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  for (int i = 1; i <= SITE.NCONF; ++i) {
    if (!MayUse(i)) continue;
    Show(formats::NumberDisplay(i) + " -- " + MAIL.CONFNAME[i]);
    if (CALL.KEY.Is('S')) return;
  }
  Show(" ");
}

// A message marked as received carries -1, which fails the range check, so it is never selected.
bool ConferenceSelected(int conference) { return IsConference(conference) && MAIL.CONFSEL[conference] == 1; }

std::string ConferenceName(int conference) {
  return conference >= 1 && IsConference(conference) ? MAIL.CONFNAME[conference] : "";
}

std::string ConferenceLabel(int conference, std::string_view marked) {
  if (conference == -1) return std::string(marked);
  if (conference == 0) return "Private Mail";
  return ConferenceName(conference);
}

}  // namespace bbs

#include "bbs/messages/conference_selection.h"

#include <cmath>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/kernel/input.h"
#include "bbs/kernel/output.h"
#include "bbs/kernel/return_points.h"
#include "bbs/kernel/session_state.h"
#include "bbs/messages/conferences.h"
#include "formats/items.h"

namespace bbs {

namespace {

bool IsConference(int conference) {
  return conference >= 0 && static_cast<std::size_t>(conference) < CONFSEL.size() &&
         conference <= NCONF;
}

bool MayUse(int conference) { return IsConference(conference) && USL >= CONFSEC[conference]; }

// The reply as a conference number; a value far out of range stays out of range.
int ReplyConference() {
  double value = formats::LeadingNumber(REPLY);
  if (!(value > -1.0 && value < NCONF + 1.0)) return -1;
  return static_cast<int>(std::lround(value));
}

// The selective choice: one conference per answer until Enter.
Step ChooseSelectedConferences() {
  Show("Enter Conference's to Scan");
  for (;;) {
    AskLineUpper("First/Next/<CR> to Begin (L=List) => ");
    if (REPLY.find('L') != std::string::npos) {
      ListConferences();
      continue;
    }
    if (REPLY.empty()) return Return(MainMenu);
    int conference = ReplyConference();
    if (!MayUse(conference)) {
      Show("Sorry...No such Conference, try Again !");
      return Next(ChooseSelectedConferences);
    }
    CONFSEL[conference] = 1;
    Show(CONFNAME[conference]);
  }
}

}  // namespace

Step SelectConferences() {
  // Private mail (entry 0) keeps its choice from an earlier selection.
  for (std::size_t i = 1; i < CONFSEL.size(); ++i) CONFSEL[i] = 0;
  Show(" ");
  AskOneKey("Select (G)lobal/(S)elective Search, <CR>=Quit => ");
  if (REPLY.empty()) {
    Show("Quit");
    return Next(MainMenu);
  }
  if (REPLY != "S") {
    Show(" ");
    Show("<< Global Message Search Selected >>");
    SelectAllConferences();
    return Return(MainMenu);
  }
  Show(" ");
  Show("Selective Search Requested");
  return Next(ChooseSelectedConferences);
}

void SelectAllConferences() {
  for (int i = 0; i <= NCONF; ++i) {
    if (MayUse(i)) CONFSEL[i] = 1;
  }
}

void ListConferences() {
  Show(" ");
  Show("Use (P) or (S) to PAUSE or STOP Anytime !");
  for (int i = 1; i <= NCONF; ++i) {
    if (!MayUse(i)) continue;
    Show(formats::NumberDisplay(i) + " -- " + CONFNAME[i]);
    if (KEY == "S") return;
  }
  Show(" ");
}

bool ConferenceSelected(int conference) { return IsConference(conference) && CONFSEL[conference] == 1; }

std::string ConferenceName(int conference) {
  return conference >= 1 && IsConference(conference) ? CONFNAME[conference] : "";
}

std::string ConferenceLabel(int conference, std::string_view marked) {
  if (conference == -1) return std::string(marked);
  if (conference == 0) return "Private Mail";
  return ConferenceName(conference);
}

}  // namespace bbs

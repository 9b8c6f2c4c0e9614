/*
 * Compares the caller's level with the level each conference asks for; UsableConferences puts
 * every number through MayUseConference.
 */
#include "bbs/offline/conference_access.h"

#include <algorithm>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/current_user.h"
#include "bbs/messages/mail_state.h"

namespace bbs {

bool MayUseConference(int conference) {
  // CONFSEC is indexed by conference number and place 0 is not offered: with 21 entries the last
  // is 20, even if NCONF is higher.
  const int last = std::min<int>(SITE.NCONF, static_cast<int>(MAIL.CONFSEC.size()) - 1);
  return conference >= 1 && conference <= last && USER.USL >= MAIL.CONFSEC[static_cast<std::size_t>(conference)];
}

std::vector<int> UsableConferences() {
  std::vector<int> conferences;
  for (int conference = 1; conference <= SITE.NCONF; ++conference) {
    if (MayUseConference(conference)) conferences.push_back(conference);
  }
  return conferences;
}

}  // namespace bbs

/*
 * Sizes the conference tables and the editor's lines from the site settings, then fills names and
 * levels from the list file; if it can't be read, public conferences keep blank names and level 0.
 */
#include "bbs/messages/conferences.h"

#include <cmath>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/mail_state.h"
#include "formats/conference_list.h"
#include "formats/fields.h"
#include "formats/site_files.h"

namespace bbs {

void LoadConferenceTables() {
  // Index 0 is private mail, so NCONF 3 gives indexes 0 to 3.
  std::size_t count = SITE.NCONF > 0 ? static_cast<std::size_t>(SITE.NCONF) : 0;
  MAIL.CONFNAME.assign(count + 1, "");
  MAIL.CONFSEC.assign(count + 1, 0);
  MAIL.CONFSEL.assign(count + 1, 0);
  MAIL.ELINE.assign(SITE.MAXLINES > 0 ? static_cast<std::size_t>(SITE.MAXLINES) + 1 : 1, "");
  if (std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kConferenceListFile))) {
    std::vector<formats::Conference> list = formats::ParseConferenceList(*bytes, SITE.NCONF);
    for (std::size_t i = 0; i < list.size() && i < count; ++i) {
      MAIL.CONFNAME[i + 1] = list[i].name;
      MAIL.CONFSEC[i + 1] = formats::ToInt16(list[i].level);
    }
  }
  MAIL.CONFNAME[0] = "Private Mail";
  MAIL.CONFSEC[0] = 1;
}

}  // namespace bbs

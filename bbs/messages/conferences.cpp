#include "bbs/messages/conferences.h"

#include <cmath>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "formats/conference_list.h"
#include "formats/fields.h"
#include "formats/site_files.h"

namespace bbs {

void LoadConferenceTables() {
  std::size_t count = NCONF > 0 ? static_cast<std::size_t>(NCONF) : 0;
  CONFNAME.assign(count + 1, "");
  CONFSEC.assign(count + 1, 0);
  CONFSEL.assign(count + 1, 0);
  ELINE.assign(MAXLINES > 0 ? static_cast<std::size_t>(MAXLINES) + 1 : 1, "");
  if (std::optional<std::string> bytes = ReadTextFile(DataPath(formats::kConferenceListFile))) {
    std::vector<formats::Conference> list = formats::ParseConferenceList(*bytes, NCONF);
    for (std::size_t i = 0; i < list.size() && i < count; ++i) {
      CONFNAME[i + 1] = list[i].name;
      CONFSEC[i + 1] = formats::ToInt16(list[i].level);
    }
  }
  CONFNAME[0] = "Private Mail";
  CONFSEC[0] = 1;
}

}  // namespace bbs

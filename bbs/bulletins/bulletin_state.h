// The state of the bulletin department for one run.
#pragma once

#include <string>

#include "bbs/kernel/session_part.h"
#include "formats/bulletin_list.h"

namespace bbs {

struct BulletinValues {
  // The record read last (shared by the menu and the maintenance), its
  // level rounded as the board keeps it.
  formats::Bulletin record;
  int requested = 0;  // the number the caller asked for
  int edited = 0;     // the number the sysop's maintenance works on
};

// The record's fields under the names the board uses for them.
class BulletinState : public SessionState<BulletinValues> {
 public:
  std::string& BTITLE = record.title;
  std::string& BFILE = record.file;
  std::string& BDATE = record.date;
  double& BLEVEL = record.level;
};

inline BulletinState BULLETIN;

}  // namespace bbs

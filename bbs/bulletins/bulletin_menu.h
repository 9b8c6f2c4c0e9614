// The bulletin department: the list of bulletins a caller's level allows
// and the showing of one by its number.
#pragma once

#include <string>
#include <vector>

#include "bbs/kernel/steps.h"
#include "formats/bulletin_list.h"

namespace bbs {

// DATADIR\KORVOBUL.DAT's whole records (none when it is missing).
std::vector<formats::Bulletin> ReadBulletinList();
// Makes a record the one read last, its level rounded as the board keeps it.
void TakeBulletin(const formats::Bulletin& bulletin);

Step BulletinMenu();
Step BulletinPrompt();
Step ListBulletins();
Step ShowBulletin();

}  // namespace bbs

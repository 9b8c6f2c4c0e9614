// The conference tables, loaded from KORVOCON.DAT at every start, and the
// editor's line table.
#pragma once

#include <string>
#include <vector>

namespace bbs {

// Sizes the tables to NCONF and MAXLINES and reads DATADIR\KORVOCON.DAT.
void LoadConferenceTables();

}  // namespace bbs

// The conference tables, loaded from KORVOCON.DAT at every start, and the
// editor's line table.
#pragma once

#include <string>
#include <vector>

namespace bbs {

inline std::vector<std::string> CONFNAME;  // 0..NCONF; 0 is "Private Mail"
inline std::vector<int> CONFSEC;           // 0..NCONF; level a caller needs
inline std::vector<int> CONFSEL;           // 0..NCONF; 1 = chosen for reading
inline std::vector<std::string> ELINE;     // 0..MAXLINES; the message editor's lines

// Sizes the tables to NCONF and MAXLINES and reads DATADIR\KORVOCON.DAT.
void LoadConferenceTables();

}  // namespace bbs

// KORVOUSR.REF: looking names up, appending, rewriting and sorting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/name_index.h"

namespace bbs {

// The entries of the index, in file order (created empty when missing).
std::vector<formats::NameIndexEntry> ReadNameIndex();
// Record number of the first entry whose name equals `name` exactly.
std::optional<int> LookUpName(const std::string& name);
void AppendToNameIndex(const std::string& name, int record);
// Rewrites the index whole (through TEMPUSER and a rename).
void RewriteNameIndex(const std::vector<formats::NameIndexEntry>& entries);
// Puts the index into ascending byte order of the names.
void SortUserIndex();

}  // namespace bbs

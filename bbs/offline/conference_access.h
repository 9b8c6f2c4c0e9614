// Which conferences offline mail offers a caller: those his level opens,
// as the message entry lists them.
#pragma once

#include <vector>

namespace bbs {

// 1..NCONF, ascending, each whose level the caller has.
std::vector<int> UsableConferences();
bool MayUseConference(int conference);

}  // namespace bbs

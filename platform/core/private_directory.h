// A directory of the board's own for files in passing (an offline mail
// packet on its way to the caller, his replies on their way in): readable
// by the board's user alone, and emptied before and after each use, so
// that nothing of one caller's is left for the next.
#pragma once

#include <string_view>

namespace platform {

// Makes the directory (owner only) when it is missing and removes every
// file directly in it. FileError 75 when it cannot be made or is no
// directory of ours.
void EmptyPrivateDirectory(std::string_view dosPath);

}  // namespace platform

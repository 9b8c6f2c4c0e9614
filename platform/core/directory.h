// Listing a directory of the DOS file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names of the plain files in a directory, sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(std::string_view dosPath);

}  // namespace platform

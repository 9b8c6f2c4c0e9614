// Settings a sysop gives the board through its environment (the service
// unit's Environment= lines), beside the files bbssetup writes.
#pragma once

#include <string>

namespace platform {

// The value of the variable `name`, or `fallback` when it is unset or empty.
std::string Setting(const char* name, const std::string& fallback);

}  // namespace platform

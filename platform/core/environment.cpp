/*
 * Reads one environment variable, letting an empty value count as unset.
 */
#include "platform/core/environment.h"

#include <cstdlib>

namespace platform {

std::string Setting(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : fallback;
}

}  // namespace platform

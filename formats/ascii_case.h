// Letters a-z and A-Z in the other case, every other byte (code page 437's
// accented letters too) as it is, whatever the process's locale: how names,
// echo tags and setting names are compared.
#pragma once

#include <string>
#include <string_view>

namespace formats {

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace formats

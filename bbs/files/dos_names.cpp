/*
 * Tells whether a name is a plain DOS name by splitting it at the first point and checking the
 * length and characters of each part.
 */
#include "bbs/files/dos_names.h"

namespace bbs {

namespace {

inline constexpr std::size_t kBaseLength = 8;
inline constexpr std::size_t kExtensionLength = 3;
inline constexpr std::string_view kNamePunctuation = "!#$%&'()-@^_`{}~";

bool IsNameCharacter(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return kNamePunctuation.find(c) != std::string_view::npos;
}

bool IsNamePart(std::string_view part, std::size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (char c : part) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

}  // namespace

bool IsPlainDosName(std::string_view name) {
  const std::size_t point = name.find('.');
  if (point == std::string_view::npos) return IsNamePart(name, kBaseLength);
  // A second point stays in the extension and is refused there, as it is no name character: A.B.C
  // splits into A and B.C.
  return IsNamePart(name.substr(0, point), kBaseLength) &&
         IsNamePart(name.substr(point + 1), kExtensionLength);
}

bool IsTextFileName(std::string_view name) {
  // The comparison is exact, so read.txt does not pass.
  return IsPlainDosName(name) && name.size() > 4 && name.substr(name.size() - 4) == ".TXT";
}

}  // namespace bbs

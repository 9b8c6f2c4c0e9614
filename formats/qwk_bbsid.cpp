/*
 * Two ways to a packet id: a typed one is refused whole at the first bad character, while a board
 * name just loses what does not fit.
 */
#include "formats/qwk_bbsid.h"

#include <cctype>

namespace formats {

namespace {

bool AsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The cast matters: std::toupper is undefined for a negative char other than EOF.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::optional<std::string> ReadBbsId(std::string_view text) {
  if (text.empty() || text.size() > kMaxBbsIdLength) return std::nullopt;
  std::string id;
  for (char c : text) {
    if (!AsciiAlnum(c) && c != '-' && c != '_') return std::nullopt;
    id += Upper(c);
  }
  return id;
}

std::string DefaultBbsId(std::string_view boardName) {
  std::string id;
  for (char c : boardName) {
    if (AsciiAlnum(c) && id.size() < kMaxBbsIdLength) id += Upper(c);
  }
  return id.empty() ? "BBS" : id;
}

}  // namespace formats

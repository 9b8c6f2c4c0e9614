/*
 * Cuts and counts pieces of recorded text by plain search, answering a missing mark with an empty
 * string instead of an error.
 */
#include "tests/doubles/shown_text.h"

namespace doubles {

std::string After(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos ? "" : text.substr(at + mark.size());
}

std::string AfterLast(const std::string& text, const std::string& mark) {
  const std::size_t at = text.rfind(mark);
  return at == std::string::npos ? "" : text.substr(at + mark.size());
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Moving on by one character, not by the length of the part, finds "aa" twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string FileLine(const std::string& text, int n) {
  std::size_t at = 0;
  for (int line = 0; line < n && at != std::string::npos; ++line) {
    at = text.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  if (at == std::string::npos) return "";
  // Without a closing CR LF the length is huge and substr clips it, so the last line comes out
  // whole.
  return text.substr(at, text.find("\r\n", at) - at);
}

}  // namespace doubles

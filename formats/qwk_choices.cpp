/*
 * Keeps the callers sorted by user record, so that lookups can use a binary search and the file
 * comes out in record order. Parsing takes each line apart number by number and hands the good
 * ones to Put, which tidies the conference list and finds the place. Code that changes the callers
 * directly must keep that order itself.
 */
#include "formats/qwk_choices.h"

#include <algorithm>
#include <charconv>

#include "formats/text_lines.h"

namespace formats {

namespace {

// Takes the next number off the front of the line, after skipping spaces. A number must end at a
// space or the line's end, so "1x" fails; on failure the value is not to be used.
template <typename Number>
bool Word(std::string_view& line, Number& value) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty()) return false;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc() || (end != line.data() + line.size() && *end != ' ')) return false;
  line.remove_prefix(static_cast<std::size_t>(end - line.data()));
  return true;
}

}  // namespace

const QwkChoice* QwkChoices::Find(int userRecord) const {
  // The search gives the first caller not below the record, which may be a higher one, hence the
  // second comparison.
  const auto found = std::lower_bound(callers.begin(), callers.end(), userRecord,
                                      [](const QwkChoice& c, int record) { return c.userRecord < record; });
  return found != callers.end() && found->userRecord == userRecord ? &*found : nullptr;
}

void QwkChoices::Put(QwkChoice choice) {
  std::sort(choice.conferences.begin(), choice.conferences.end());
  // std::unique drops only neighbours that are equal, so the sort has to come first: 3 1 3 becomes
  // 1 3 3, then 1 3.
  choice.conferences.erase(std::unique(choice.conferences.begin(), choice.conferences.end()), choice.conferences.end());
  const auto at = std::lower_bound(callers.begin(), callers.end(), choice.userRecord,
                                   [](const QwkChoice& c, int record) { return c.userRecord < record; });
  if (at != callers.end() && at->userRecord == choice.userRecord) {
    *at = std::move(choice);
  } else {
    callers.insert(at, std::move(choice));
  }
}

QwkChoices ParseQwkChoices(std::string_view text, std::vector<int>* problems) {
  QwkChoices choices;
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::string_view line = TakeLine(text);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    QwkChoice choice;
    // The Find refuses a second line for the same caller; without it Put would let the later line
    // replace the first.
    bool good = Word(line, choice.userRecord) && choice.userRecord >= 1 && Word(line, choice.mark) &&
                !choices.Find(choice.userRecord);
    // Trailing spaces are already gone, so whatever is left must be another number; a caller with
    // no conferences skips the loop.
    for (int conference = 0; good && !line.empty();) {
      good = Word(line, conference) && conference >= 1;
      choice.conferences.push_back(conference);
    }
    if (!good) {
      if (problems) problems->push_back(number);
      continue;
    }
    choices.Put(std::move(choice));
  }
  return choices;
}

std::string SerializeQwkChoices(const QwkChoices& choices) {
  std::string text;
  for (const QwkChoice& choice : choices.callers) {
    text += std::to_string(choice.userRecord) + " " + std::to_string(choice.mark);
    for (int conference : choice.conferences) text += " " + std::to_string(conference);
    text += "\r\n";
  }
  return text;
}

}  // namespace formats

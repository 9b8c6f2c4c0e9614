/*
 * Checks typed dates and turns them into keys that sort by year, month and day; both read their
 * numbers through Part, which gives 0 where the text is too short.
 */
#include "bbs/kernel/typed_dates.h"

#include "formats/items.h"

namespace bbs {

namespace {

int Part(const std::string& date, std::size_t at, std::size_t length) {
  return date.size() >= at + length ? static_cast<int>(formats::LeadingNumber(date.substr(at, length))) : 0;
}

}  // namespace

std::tuple<int, int, int> DateKey(const std::string& date) {
  // As text "12-31-1999" comes after "01-01-2000"; as (1999, 12, 31) it comes before (2000, 1, 1).
  return {Part(date, 6, 4), Part(date, 0, 2), Part(date, 3, 2)};
}

std::string DateProblem(const std::string& date) {
  // Tested first, so the parts below are read from a text that is long enough.
  if (date.size() != 10) return "Wrong Format, Try Again !";
  const int month = Part(date, 0, 2);
  const int day = Part(date, 3, 2);
  const int century = Part(date, 6, 2);
  if (month < 1 || month > 12) return "Improper Month...Try Again";
  if (day < 1 || day > 31) return "Improper Date....Try Again";
  // Years of this century are as good as those of the last.
  if (century != 19 && century != 20) return "Improper Year....Try Again";
  return "";
}

}  // namespace bbs

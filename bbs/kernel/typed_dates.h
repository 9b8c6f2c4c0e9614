// Dates the sysop types as "MM-DD-YYYY": their checks and their order.
#pragma once

#include <string>
#include <tuple>

namespace bbs {

// "MM-DD-YYYY" as (year, month, day), for comparing dates as dates.
std::tuple<int, int, int> DateKey(const std::string& date);
// The message for a typed date that fails its four checks (length,
// month, day, century); empty when it is good.
std::string DateProblem(const std::string& date);

}  // namespace bbs

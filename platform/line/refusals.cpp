/*
 * Writes one line to standard error for a connection turned away.
 */
#include "platform/line/refusals.h"

#include <cstdio>
#include <string>

#include "platform/core/clock.h"

namespace platform {

void ReportRefusal(const CallerAddress& address, std::string_view why) {
  const std::string shown = address.text.empty() ? "an unknown address" : address.text;
  // A string_view need not end in a NUL, so the precision bounds it.
  std::fprintf(stderr, "%s %s bbs: refused a connection from %s: %.*s\n", DateText().c_str(),
               TimeText().c_str(), shown.c_str(), static_cast<int>(why.size()), why.data());
}

}  // namespace platform

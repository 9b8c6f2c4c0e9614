// Connections the line turns away are the sysop's to know of, on standard
// error (the journal, under the service), one line each: the time, the
// caller's address and why. Never in ACTIVITY.LOG, the board's own events.
#pragma once

#include <string_view>

#include "platform/line/transport.h"

namespace platform {

void ReportRefusal(const CallerAddress& address, std::string_view why);

}  // namespace platform

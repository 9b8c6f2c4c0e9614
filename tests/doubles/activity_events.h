// The events of a site's activity log, without their date and time.
#pragma once

#include <string>
#include <vector>

#include "tests/doubles/temporary_site.h"

namespace doubles {

// Each line of the log is the date, a space, the time, then the event.
std::vector<std::string> ActivityEvents(const TemporarySite& site);
// The same for a stretch of the log's text.
std::vector<std::string> ActivityEvents(const std::string& log);

}  // namespace doubles

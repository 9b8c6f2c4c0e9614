/*
 * Events are written with the clock's date and time, and dropped silently while the log is not
 * open.
 */
#include "bbs/kernel/activity_log.h"

#include "bbs/kernel/run_files.h"
#include "formats/log_lines.h"
#include "platform/core/clock.h"

namespace bbs {

void LogActivity(std::string_view event, std::string_view value) {
  if (!ACTIVITYLOG.IsOpen()) return;
  ACTIVITYLOG.Write(formats::ActivityLine(platform::DateText(), platform::TimeText(), event, value));
}

}  // namespace bbs

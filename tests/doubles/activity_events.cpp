/*
 * Splits the log's text at each CR LF and cuts the stamp off every line, so tests can compare
 * events alone.
 */
#include "tests/doubles/activity_events.h"

#include "formats/site_files.h"

namespace doubles {

namespace {

constexpr std::size_t kStampLength = 19;  // "MM-DD-YYYY HH:MM:SS"

}  // namespace

std::vector<std::string> ActivityEvents(const TemporarySite& site) {
  return ActivityEvents(site.Read(formats::kActivityLogFile));
}

std::vector<std::string> ActivityEvents(const std::string& log) {
  std::vector<std::string> events;
  // Text after the last CR LF is not a complete line and is left out.
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    events.push_back(end - at > kStampLength ? log.substr(at + kStampLength, end - at - kStampLength) : "");
  }
  return events;
}

}  // namespace doubles

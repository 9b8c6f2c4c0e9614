#include "formats/log_lines.h"

#include "formats/caller_text.h"
#include "formats/items.h"
#include "formats/text_lines.h"

namespace formats {

// The values come from callers; LogText keeps one event on one line, so
// that a typed text can neither forge a log line nor end the log's display,
// and carries no control byte to the screen that shows the log.
std::string ActivityLine(std::string_view date, std::string_view time, std::string_view event,
                         std::string_view value) {
  std::string line(date);
  line += ' ';
  line += time;
  line += event;
  line += value;
  return LogText(line) + std::string(kCRLF);
}

std::string Masked(std::string_view secret) { return std::string(secret.size(), '*'); }

std::string NewUserLine(std::string_view date, std::string_view time, std::string_view name,
                        std::string_view phone) {
  std::string line(date);
  line += ' ';
  line += time;
  line += '*';
  line += name;
  line += '*';
  line += phone;
  return LogText(line) + std::string(kCRLF);
}

}  // namespace formats

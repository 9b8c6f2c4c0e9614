/*
 * Parses a port text with the formats code and copies the result field by field into the
 * platform's own type; the two timeouts change from plain millisecond counts to chrono durations.
 */
#include "bbs/kernel/line_settings.h"

#include "formats/modem_config.h"

namespace bbs {

platform::PortSettings LineSettings(std::string_view portText) {
  const formats::PortSettings parsed = formats::ParsePortSpec(portText);
  platform::PortSettings settings;
  settings.port = parsed.port;
  settings.baud = parsed.baud;
  settings.parity = parsed.parity;
  settings.dataBits = parsed.dataBits;
  settings.stopBits = parsed.stopBits;
  settings.ctsTimeout = std::chrono::milliseconds(parsed.ctsTimeoutMs);
  settings.dsrTimeout = std::chrono::milliseconds(parsed.dsrTimeoutMs);
  return settings;
}

}  // namespace bbs

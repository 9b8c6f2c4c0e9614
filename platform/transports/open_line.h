// Opens the board's lines: the one place that knows every kind of line and
// transport, so that what only reads a line setting (line_target.h) links
// none of them.
#pragma once

#include <memory>

#include "platform/core/line.h"
#include "platform/core/line_target.h"
#include "platform/core/port_settings.h"

namespace platform {

class Transport;

// Opens the line mapped to `settings.port` ("COM1:" or "COM2:"). Closing
// (destroying) the line drops data-terminal-ready, which hangs up the call.
// Throws platform::FileError (code 57) when the line cannot be opened.
std::unique_ptr<Line> OpenLine(const PortSettings& settings);

// The call transport of a modem line's target, listening (FileError 57
// when it cannot). `portIndex` (0: COM1) picks a socket passed in unnamed.
std::unique_ptr<Transport> OpenTransport(const LineTarget& target, int portIndex);

}  // namespace platform

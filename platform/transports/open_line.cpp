/*
 * Turns a port's configured target into an open line. OpenLine gives a device target straight to
 * SerialLine; any other target goes through OpenTransport, and the resulting transport is owned by
 * a ModemLine that also gets the baud rate and the silence limit. Failures leave as exceptions, so
 * a caller never receives a null line from here.
 */
#include "platform/transports/open_line.h"

#include "platform/core/files.h"
#include "platform/core/line_target.h"
#include "platform/line/line_gate.h"
#include "platform/line/modem_line.h"
#include "platform/line/serial_line.h"
#include "platform/transports/rlogin_transport.h"
#include "platform/transports/ssh_transport.h"
#include "platform/transports/tcp_transport.h"
#include "platform/transports/utf8_translation.h"
#if KORVO_WEB_LINE
#include "platform/transports/web_transport.h"
#endif

namespace platform {

namespace {

constexpr int kDeviceError = 57;

}  // namespace

std::unique_ptr<Transport> OpenTransport(const LineTarget& target, int portIndex) {
  switch (target.kind) {
    case LineTarget::Kind::kTelnet: return std::make_unique<TelnetTransport>(target, portIndex);
    case LineTarget::Kind::kRaw: return std::make_unique<RawTransport>(target, portIndex);
    case LineTarget::Kind::kSsh: return std::make_unique<SshTransport>(target, portIndex);
    case LineTarget::Kind::kRlogin:
      // Only rlogin gets this flag: the terminal type arrives in each caller's opening, so the
      // character set can't be settled when listening starts.
      return std::make_unique<RloginTransport>(target, portIndex,
                                               target.charset == LineTarget::Charset::kByTerminal);
    case LineTarget::Kind::kWeb:
#if KORVO_WEB_LINE
      return std::make_unique<WebTransport>(target, portIndex, LineGateSettings().origins);
#else
      throw LineSettingError("serial line \"" + target.Name() +
                             "\": this bbs is built without the web line (cmake -DKORVO_WEB=ON)");
#endif
    case LineTarget::Kind::kDevice: break;
  }
  // Only a device target breaks out of the switch to here. OpenLine handles devices before it
  // calls, so this stops a direct caller.
  throw FileError(kDeviceError, "serial line \"" + target.Name() + "\" is a device, not a call transport");
}

std::unique_ptr<Line> OpenLine(const PortSettings& settings) {
  const LineTarget target = ConfiguredLineTarget(settings.port);
  if (target.kind == LineTarget::Kind::kDevice) {
    return std::make_unique<SerialLine>(target.device, settings);
  }
  ModemLine::Limits limits;
  limits.silence = std::chrono::seconds(LineGateSettings().silenceSeconds);
  auto line = std::make_unique<ModemLine>(OpenTransport(target, PortIndex(settings.port)), settings.baud, limits);
  // kByTerminal installs nothing here, as that choice is made per connection.
  if (target.charset == LineTarget::Charset::kUtf8) line->SetTranslation(std::make_unique<Utf8Translation>());
  return line;
}

}  // namespace platform

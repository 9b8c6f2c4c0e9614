/*
 * Turns a port name into an open line. The name picks an environment variable, its value is parsed
 * into a LineTarget, and the target's kind decides between a real serial port and a modem line
 * over a call transport. Parsing is complete before anything is opened, so a malformed value
 * throws with no device or socket touched. The port's index, 0 or 1, chooses the variable, shifts
 * the default TCP port and is handed on to the transport.
 */
#include "platform/core/line.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/files.h"
#include "platform/core/line_target.h"
#include "platform/line/line_gate.h"
#include "platform/line/modem_line.h"
#include "platform/line/serial_line.h"
#include "platform/transports/rlogin_transport.h"
#include "platform/transports/ssh_transport.h"
#include "platform/transports/tcp_transport.h"
#include "platform/transports/utf8_translation.h"
#include "platform/transports/web_transport.h"

namespace platform {

namespace {

constexpr int kDeviceError = 57;

std::string Upper(std::string_view text) {
  std::string upper(text);
  // toupper is undefined for negative values other than EOF, and a char above 0x7F is negative
  // where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

[[noreturn]] void Malformed(std::string_view value, std::string_view why) {
  throw FileError(kDeviceError, "serial line \"" + std::string(value) + "\": " + std::string(why) +
                                    " (expected telnet:HOST:PORT, raw:HOST:PORT, ssh:HOST:PORT, rlogin:HOST:PORT or web:HOST:PORT,"
                                    " each with ,utf8 or ,cp437 at the end if wanted, or a device path)");
}

}  // namespace

// A colon in the host is taken for an IPv6 address: "::1" with port 2323 gives
// "telnet:[::1]:2323", which ParseLineTarget reads back to the same host and port.
std::string LineTarget::Name() const {
  if (kind == Kind::kDevice) return device;
  const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  const char* scheme = kind == Kind::kTelnet ? "telnet"
                       : kind == Kind::kRaw    ? "raw"
                       : kind == Kind::kSsh    ? "ssh"
                       : kind == Kind::kRlogin ? "rlogin"
                                               : "web";
  return std::string(scheme) + ":" + shownHost + ":" + std::to_string(port);
}

int PortIndex(std::string_view port) {
  std::string name = Upper(port);
  // Drops one colon at most: "com2:" becomes "COM2" and gives 1, while "COM1::" keeps a colon and
  // throws.
  if (!name.empty() && name.back() == ':') name.pop_back();
  if (name == "COM1") return 0;
  if (name == "COM2") return 1;
  throw FileError(kDeviceError, "no such serial port \"" + std::string(port) +
                                    "\" (the board has COM1: and COM2:)");
}

// Cuts the value from both ends. "ssh:[::1]:22,utf8" loses the option "UTF8" at the comma, then
// the kind "SSH" at the first colon; "[::1]:22" splits at its last colon into port 22 and a host
// that sheds its brackets to "::1".
LineTarget ParseLineTarget(std::string_view value) {
  LineTarget target;
  // Tested before the search for a comma or colon, so a device path may contain either.
  if (!value.empty() && value.front() == '/') {
    target.kind = LineTarget::Kind::kDevice;
    target.device = std::string(value);
    return target;
  }
  // Kept because value is cut down below, while the error messages quote the full setting.
  const std::string_view whole = value;
  const auto comma = value.find(',');
  const std::string option = comma == std::string_view::npos ? "" : Upper(value.substr(comma + 1));
  value = value.substr(0, comma);
  const auto schemeEnd = value.find(':');
  if (schemeEnd == std::string_view::npos) Malformed(whole, "no line kind");
  const std::string scheme = Upper(value.substr(0, schemeEnd));
  if (scheme == "TELNET") {
    target.kind = LineTarget::Kind::kTelnet;
  } else if (scheme == "RAW") {
    target.kind = LineTarget::Kind::kRaw;
  } else if (scheme == "SSH") {
    target.kind = LineTarget::Kind::kSsh;
  } else if (scheme == "RLOGIN") {
    target.kind = LineTarget::Kind::kRlogin;
  } else if (scheme == "WEB") {
    target.kind = LineTarget::Kind::kWeb;
    // Set with the kind, so a web line without an option is translated too; ",cp437" is refused
    // for it further down.
    target.charset = LineTarget::Charset::kUtf8;
  } else {
    Malformed(whole, "unknown line kind \"" + std::string(value.substr(0, schemeEnd)) + "\"");
  }
  const std::string_view rest = value.substr(schemeEnd + 1);
  // The last colon, since an IPv6 host has colons of its own.
  const auto portStart = rest.rfind(':');
  if (portStart == std::string_view::npos) Malformed(whole, "no port number");
  std::string_view host = rest.substr(0, portStart);
  const std::string_view port = rest.substr(portStart + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    // Without brackets "::1:2323" could be an address alone or an address and a port.
    Malformed(whole, "an IPv6 address must stand in brackets");
  }
  if (host.empty()) Malformed(whole, "no host");
  // At most five digits keeps the sum below at 99999 or less, so it cannot overflow before the
  // range check.
  if (port.empty() || port.size() > 5) Malformed(whole, "port number must be 1 to 65535");
  long number = 0;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) Malformed(whole, "port number must be 1 to 65535");
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) Malformed(whole, "port number must be 1 to 65535");
  target.host = std::string(host);
  target.port = static_cast<int>(number);
  if (option == "UTF8") {
    target.charset = LineTarget::Charset::kUtf8;
  } else if (option == "CP437" && target.kind != LineTarget::Kind::kWeb) {
    target.charset = LineTarget::Charset::kCp437;
  } else if (option == "AUTO" && target.kind == LineTarget::Kind::kRlogin) {
    target.charset = LineTarget::Charset::kByTerminal;
  } else if (comma != std::string_view::npos) {
    // A bare comma at the end lands here as well; with no comma the character set stays as the
    // kind left it.
    Malformed(whole, "no character set \"" + std::string(whole.substr(comma + 1)) + "\" on this line kind");
  }
  return target;
}

LineTarget ConfiguredLineTarget(std::string_view port) {
  const int index = PortIndex(port);
  const char* value = std::getenv(index == 0 ? "KORVO_COM1" : "KORVO_COM2");
  if (value != nullptr && *value != '\0') return ParseLineTarget(value);
  LineTarget target;
  target.host = "127.0.0.1";
  // COM1 gets 2323 and COM2 2324, so the two defaults do not claim the same address.
  target.port = 2323 + index;
  return target;
}

std::string Line::ReadAvailable(std::size_t limit) {
  std::string bytes;
  for (int byte; bytes.size() < limit && (byte = ReadByte()) >= 0;) {
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

std::unique_ptr<Transport> OpenTransport(const LineTarget& target, int portIndex) {
  switch (target.kind) {
    case LineTarget::Kind::kTelnet: return std::make_unique<TelnetTransport>(target, portIndex);
    case LineTarget::Kind::kRaw: return std::make_unique<RawTransport>(target, portIndex);
    case LineTarget::Kind::kSsh: return std::make_unique<SshTransport>(target, portIndex);
    case LineTarget::Kind::kRlogin:
      // The transport is told when the terminal type decides, because OpenLine adds a translation
      // for kUtf8 only.
      return std::make_unique<RloginTransport>(target, portIndex,
                                               target.charset == LineTarget::Charset::kByTerminal);
    case LineTarget::Kind::kWeb: return std::make_unique<WebTransport>(target, portIndex);
    case LineTarget::Kind::kDevice: break;
  }
  throw FileError(kDeviceError, "serial line \"" + target.Name() + "\" is a device, not a call transport");
}

std::unique_ptr<Line> OpenLine(const PortSettings& settings) {
  const LineTarget target = ConfiguredLineTarget(settings.port);
  if (target.kind == LineTarget::Kind::kDevice) {
    return std::make_unique<SerialLine>(target.device, settings);
  }
  ModemLine::Limits limits;
  limits.silence = std::chrono::seconds(LineGateSettings().silenceSeconds);
  // The transport is made first, as an argument: when it throws, no ModemLine has been built.
  auto line = std::make_unique<ModemLine>(OpenTransport(target, PortIndex(settings.port)), settings.baud, limits);
  if (target.charset == LineTarget::Charset::kUtf8) line->SetTranslation(std::make_unique<Utf8Translation>());
  return line;
}

}  // namespace platform

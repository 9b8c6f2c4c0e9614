// KORVOMOD.CFG: the eight lines of serial port and modem settings, and the
// port open texts built from them.
#pragma once

#include <string>
#include <string_view>

namespace formats {

struct ModemConfig {
  std::string MPORT;    // "COM1:" or "COM2:"
  std::string MBAUD;    // "300", "1200" or "2400"
  std::string MPARITY;  // "N", "E" or "O"
  std::string MDATA;    // "8" or "7"
  std::string MSTOP;    // "1" or "2"
  std::string MCS = "CS2000";
  std::string MDS = "DS2000";
  std::string MINIT;
};

inline constexpr int kModemConfigLines = 8;
inline constexpr std::string_view kSuggestedModemInit = "ATH0M1V0&C1&D2S0=1S2=128";

// Reads the eight text items in order; lines past the end of the data keep
// the values of ModemConfig{}. `linesRead` receives the number found.
ModemConfig ParseModemConfig(std::string_view bytes, int* linesRead = nullptr);
std::string SerializeModemConfig(const ModemConfig& config);

// "COM1:2400,N,8,1,CS2000,DS2000": port and speed joined, then a comma
// before each of parity, data bits, stop bits and the two time-outs. With
// `baud` empty the configured speed is used (PORTSPEC); the sign-on passes
// the caller's speed (CALLSPEC).
std::string PortSpec(const ModemConfig& config, std::string_view baud = {});

// The parts of a port open text, for the serial driver. Missing or empty
// fields keep the defaults below; the CS and DS options may come in any
// order after the stop bits. Counts are brought into 0..2^30.
struct PortSettings {
  std::string port;  // "COM1:"
  long baud = 0;
  char parity = 'N';
  int dataBits = 8;
  int stopBits = 1;
  int ctsTimeoutMs = 0;
  int dsrTimeoutMs = 0;
};
PortSettings ParsePortSpec(std::string_view portText);

}  // namespace formats

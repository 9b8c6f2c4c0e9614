// KORVOMOD.CFG and the port open texts built from it.
#include "formats/modem_config.h"
#include "fuzz/fuzz_check.h"

namespace {

// A field added to ModemConfig must be added here and to the AllStorable call below, or the round
// trip will not check it.
bool Same(const formats::ModemConfig& a, const formats::ModemConfig& b) {
  return a.MPORT == b.MPORT && a.MBAUD == b.MBAUD && a.MPARITY == b.MPARITY && a.MDATA == b.MDATA &&
         a.MSTOP == b.MSTOP && a.MCS == b.MCS && a.MDS == b.MDS && a.MINIT == b.MINIT;
}

void RequireSaneSettings(const formats::PortSettings& settings) {
  // The limit itself is allowed: 1073741824, which still fits a signed 32-bit integer.
  constexpr long kLimit = 1L << 30;
  fuzz::Require(settings.baud >= 0 && settings.baud <= kLimit, "speed within 0..2^30");
  fuzz::Require(settings.dataBits >= 0 && settings.dataBits <= kLimit, "data bits within 0..2^30");
  fuzz::Require(settings.stopBits >= 0 && settings.stopBits <= kLimit, "stop bits within 0..2^30");
  fuzz::Require(settings.ctsTimeoutMs >= 0 && settings.ctsTimeoutMs <= kLimit, "CS time-out within 0..2^30");
  fuzz::Require(settings.dsrTimeoutMs >= 0 && settings.dsrTimeoutMs <= kLimit, "DS time-out within 0..2^30");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  // Starts outside the accepted range, so a parse that left the count unset would fail the check
  // below.
  int lines = -1;
  const formats::ModemConfig config = formats::ParseModemConfig(bytes, &lines);
  fuzz::Require(lines >= 0 && lines <= formats::kModemConfigLines, "the count of lines read");

  // This overwrites lines, which now counts what the serializer wrote: all the lines, however few
  // the input had.
  const formats::ModemConfig back = formats::ParseModemConfig(formats::SerializeModemConfig(config), &lines);
  fuzz::Require(lines == formats::kModemConfigLines, "a written modem configuration has its eight lines");
  // One unstorable field skips the whole comparison, since Same gives a single answer for all
  // eight.
  if (fuzz::AllStorable(config.MPORT, config.MBAUD, config.MPARITY, config.MDATA, config.MSTOP, config.MCS,
                        config.MDS, config.MINIT)) {
    fuzz::Require(Same(config, back), "a written modem configuration reads back the same");
  }

  RequireSaneSettings(formats::ParsePortSpec(formats::PortSpec(config)));
  // The raw input goes to the port parser too, so its limits must hold for text that PortSpec did
  // not build.
  RequireSaneSettings(formats::ParsePortSpec(bytes));
  return 0;
}

/*
 * Covers both halves of the modem settings: the eight-line file, written and read back, and the
 * port open text, joined and split again. The tests start from SampleModem and change just the
 * fields they are about. Short files, absent fields and numbers far out of range show which
 * defaults and limits apply.
 */
#include "formats/modem_config.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// MCS and MDS are not set here, so the expected CS2000 and DS2000 also check the defaults of
// ModemConfig.
ModemConfig SampleModem() {
  ModemConfig config;
  config.MPORT = "COM1:";
  config.MBAUD = "2400";
  config.MPARITY = "N";
  config.MDATA = "8";
  config.MSTOP = "1";
  config.MINIT = std::string(kSuggestedModemInit);
  return config;
}

TEST(ModemConfig, SetupWritesEightLines) {
  EXPECT_EQ(SerializeModemConfig(SampleModem()),
            "COM1:\r\n2400\r\nN\r\n8\r\n1\r\nCS2000\r\nDS2000\r\nATH0M1V0&C1&D2S0=1S2=128\r\n");
}

TEST(ModemConfig, ReadsBackWhatWasWrittenEvenAnInitStringWithAComma) {
  ModemConfig config = SampleModem();
  // The comma must not end the item: a split here would leave only "ATZ" in MINIT.
  config.MINIT = "ATZ,ATS0=1";
  int found = 0;
  const ModemConfig back = ParseModemConfig(SerializeModemConfig(config), &found);
  EXPECT_EQ(found, kModemConfigLines);
  EXPECT_EQ(back.MPORT, "COM1:");
  EXPECT_EQ(back.MBAUD, "2400");
  EXPECT_EQ(back.MPARITY, "N");
  EXPECT_EQ(back.MDATA, "8");
  EXPECT_EQ(back.MSTOP, "1");
  EXPECT_EQ(back.MCS, "CS2000");
  EXPECT_EQ(back.MDS, "DS2000");
  EXPECT_EQ(back.MINIT, "ATZ,ATS0=1");
}

TEST(ModemConfig, AnEmptyInitStringStaysEmpty) {
  ModemConfig config = SampleModem();
  config.MINIT = "";
  int found = 0;
  EXPECT_EQ(ParseModemConfig(SerializeModemConfig(config), &found).MINIT, "");
  // An empty line is still an item, so it counts towards the eight.
  EXPECT_EQ(found, kModemConfigLines);
}

TEST(ModemConfig, AShortFileSaysHowManyLinesWereFound) {
  // Starts at a value no parse can give, so a count that is never stored shows up.
  int found = -1;
  const ModemConfig config = ParseModemConfig("COM2:\r\n1200\r\n", &found);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(config.MPORT, "COM2:");
  EXPECT_EQ(config.MBAUD, "1200");
  EXPECT_EQ(config.MPARITY, "");
  // Line six was not reached, so the default stays, while MPARITY above is empty because its
  // default is empty.
  EXPECT_EQ(config.MCS, "CS2000");
  EXPECT_EQ(config.MINIT, "");
  ParseModemConfig("", &found);
  EXPECT_EQ(found, 0);
}

TEST(PortSpec, JoinsPortAndSpeedThenCommasBeforeTheRest) {
  EXPECT_EQ(PortSpec(SampleModem()), "COM1:2400,N,8,1,CS2000,DS2000");
  EXPECT_EQ(PortSpec(SampleModem(), "1200"), "COM1:1200,N,8,1,CS2000,DS2000");
}

TEST(PortSpec, SplitsBackIntoTheSettings) {
  ModemConfig config = SampleModem();
  config.MPORT = "COM2:";
  config.MPARITY = "E";
  config.MDATA = "7";
  config.MSTOP = "2";
  const PortSettings s = ParsePortSpec(PortSpec(config, "300"));
  EXPECT_EQ(s.port, "COM2:");
  EXPECT_EQ(s.baud, 300);
  EXPECT_EQ(s.parity, 'E');
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.stopBits, 2);
  EXPECT_EQ(s.ctsTimeoutMs, 2000);
  EXPECT_EQ(s.dsrTimeoutMs, 2000);
}

TEST(PortSpec, OptionsInAnyOrderAndMissingFieldsKeepDefaults) {
  // Lower case is accepted for the parity and for the options, and the two empty fields hold the
  // places of data and stop bits.
  PortSettings s = ParsePortSpec("COM1:1200,o,,,ds500,CS100");
  EXPECT_EQ(s.parity, 'O');
  EXPECT_EQ(s.dataBits, 8);
  EXPECT_EQ(s.stopBits, 1);
  EXPECT_EQ(s.ctsTimeoutMs, 100);
  EXPECT_EQ(s.dsrTimeoutMs, 500);

  s = ParsePortSpec("COM1:");
  EXPECT_EQ(s.port, "COM1:");
  EXPECT_EQ(s.baud, 0);
  EXPECT_EQ(s.parity, 'N');

  // Numbers too large stop at 2^30, with or without an exponent. The -4 is a field that is
  // present, so it becomes 0 and not the default 1.
  s = ParsePortSpec("COM1:99999999999999999999,N,1E30,-4,CS1E300");
  EXPECT_EQ(s.baud, 1 << 30);
  EXPECT_EQ(s.dataBits, 1 << 30);
  EXPECT_EQ(s.stopBits, 0);
  EXPECT_EQ(s.ctsTimeoutMs, 1 << 30);
}

}  // namespace
}  // namespace formats

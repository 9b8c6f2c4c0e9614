/*
 * Compares whole packed texts byte by byte, so the order of the lines is checked along with their
 * content. The cases start from one echomail message and change only the fields they are about;
 * the last one sends the result through the import.
 */
#include "formats/ftn_export.h"

#include <gtest/gtest.h>

#include "formats/ftn_import.h"

namespace formats {
namespace {

// The last body line is a single space, as a blank line is stored, so each text built from this
// also shows that blank lines at the end are dropped.
FtnOutgoing Echo() {
  FtnOutgoing out;
  out.from = {21, 1, 100, 0};
  out.uplink = {21, 1, 2, 0};
  out.area = "FSX_GEN";
  out.fromName = "Jane Caller";
  out.toName = "ALL";
  out.subject = "Hello";
  out.written = {2027, 1, 4, 12, 34, 56};
  out.lines = {"Caf\x82 time.", " "};
  out.msgIdSerial = 0x2a;
  out.program = "Korvo 1.0";
  out.utcOffsetMinutes = 120;
  out.origin = "Korvo's Den";
  return out;
}

TEST(FtnExport, EchomailCarriesEveryLineATosserExpects) {
  const FtnPackedMessage packed = BuildFtnMessage(Echo());
  // "\x01" and "CHRS" are separate literals because C is a hex digit and would be taken into the
  // escape; "FMPT" needs the same further down.
  EXPECT_EQ(packed.text,
            "AREA:FSX_GEN\r"
            "\x01MSGID: 21:1/100 0000002a\r"
            "\x01PID: Korvo 1.0\r"
            "\x01TZUTC: 0200\r"
            "\x01" "CHRS: CP437 2\r"
            "Caf\x82 time.\r"
            "\r"
            "--- Korvo 1.0\r"
            " * Origin: Korvo's Den (21:1/100)\r"
            "SEEN-BY: 1/2 100\r"
            "\x01PATH: 1/100\r");
  EXPECT_EQ(packed.origNet, 1);
  EXPECT_EQ(packed.origNode, 100);
  EXPECT_EQ(packed.destNode, 2);
  EXPECT_EQ(packed.attributes, kFtnLocal);
  EXPECT_EQ(packed.dateTime, "04 Jan 27  12:34:56");
  EXPECT_EQ(packed.to, "ALL");
}

TEST(FtnExport, AReplyNamesTheMsgidItAnswers) {
  FtnOutgoing out = Echo();
  out.replyTo = "21:3/7 0000beef";
  const FtnPackedMessage packed = BuildFtnMessage(out);
  // One search string covers both kludges, so REPLY must follow MSGID directly.
  EXPECT_NE(packed.text.find("\x01MSGID: 21:1/100 0000002a\r\x01REPLY: 21:3/7 0000beef\r"), std::string::npos);
}

TEST(FtnExport, NetmailIsPrivateWithIntlAndPoints) {
  FtnOutgoing out = Echo();
  out.area.clear();
  // With points at both ends, INTL names only the nodes, FMPT and TOPT carry 5 and 7, and the
  // MSGID keeps the full address 21:1/100.5.
  out.from = {21, 1, 100, 5};
  out.to = {2, 5020, 1042, 7};
  out.toName = "Bee Sysop";
  out.utcOffsetMinutes = -330;
  const FtnPackedMessage packed = BuildFtnMessage(out);
  EXPECT_EQ(packed.text,
            "\x01INTL 2:5020/1042 21:1/100\r"
            "\x01" "FMPT 5\r"
            "\x01TOPT 7\r"
            "\x01MSGID: 21:1/100.5 0000002a\r"
            "\x01PID: Korvo 1.0\r"
            "\x01TZUTC: -0530\r"
            "\x01" "CHRS: CP437 2\r"
            "Caf\x82 time.\r");
  EXPECT_EQ(packed.attributes, kFtnLocal | kFtnPrivate);
  // The uplink is still set to net 1, so 5020 shows that netmail is addressed to its receiver.
  EXPECT_EQ(packed.destNet, 5020);
  EXPECT_EQ(packed.to, "Bee Sysop");
}

TEST(FtnExport, WhatTheBoardSendsItWouldReadBackTheSame) {
  FtnPacketHeader packet;
  packet.orig = {21, 1, 100, 0};
  packet.dest = {21, 1, 2, 0};
  const FtnImport in = ImportFtnMessage(BuildFtnMessage(Echo()), packet, 99);
  EXPECT_EQ(in.area, "FSX_GEN");
  EXPECT_EQ(in.msgId, "21:1/100 0000002a");
  // The packet and the MSGID name the same node here, so this holds whichever of them the import
  // takes the sender from.
  EXPECT_EQ(in.origin, (FtnAddress{21, 1, 100, 0}));
  EXPECT_EQ(in.from, "Jane Caller");
  EXPECT_EQ(in.parts[0].lines.front(), "Caf\x82 time.");
  EXPECT_EQ(FtnTzutc(0), "0000");
  EXPECT_EQ(FtnTzutc(-60), "-0100");
}

}  // namespace
}  // namespace formats

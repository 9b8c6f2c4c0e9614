/*
 * Feeds hand-written packed texts to the import and checks what the message base would get. The
 * packet and the packed message name the hub 21:1/2 by default, so another sender in a result must
 * have come from the text itself. Text that begins with AREA makes echomail, text without it
 * netmail.
 */
#include "formats/ftn_import.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

FtnPacketHeader Packet() {
  FtnPacketHeader header;
  header.orig = {21, 1, 2, 0};
  header.dest = {21, 1, 100, 0};
  return header;
}

// The date, names and subject are set so that a case need only change the field it is about.
FtnPackedMessage Echo(std::string text) {
  FtnPackedMessage message;
  message.origNet = 1;
  message.origNode = 2;  // the hub that passed it on
  message.destNet = 1;
  message.destNode = 100;
  message.dateTime = "04 Jan 27  12:34:56";
  message.from = "Bee Sysop";
  message.to = "All";
  message.subject = "Hello";
  message.text = std::move(text);
  return message;
}

TEST(FtnImport, EchomailTextWithoutTheNetworksLines) {
  const FtnImport in = ImportFtnMessage(
      Echo("AREA:fsx_gen\r\x01MSGID: 21:3/7 0000beef\r\x01REPLY: 21:1/100 00000010\rHi\r\rthere\r"
           "--- tosser\r * Origin: Far away (21:3/7)\rSEEN-BY: 1/2 100 3/7\r\x01PATH: 3/7 1/2\r"),
      Packet(), 99);
  EXPECT_EQ(in.area, "FSX_GEN");
  EXPECT_FALSE(in.isPrivate);
  EXPECT_EQ(in.msgId, "21:3/7 0000beef");
  EXPECT_EQ(in.replyId, "21:1/100 00000010");
  // The sender is 3/7 from the MSGID, not the hub 1/2 in the packed message.
  EXPECT_EQ(in.origin, (FtnAddress{21, 3, 7, 0}));
  ASSERT_EQ(in.parts.size(), 1u);
  EXPECT_EQ(in.parts[0].subject, "Hello");
  // The empty line is kept as a single space, and the tear and origin lines stay in the body,
  // while the kludges, SEEN-BY and PATH are gone.
  EXPECT_EQ(in.parts[0].lines,
            (std::vector<std::string>{"Hi", " ", "there", "--- tosser", " * Origin: Far away (21:3/7)"}));
  ASSERT_TRUE(in.written);
  EXPECT_EQ(in.written->year, 2027);
}

TEST(FtnImport, TheOriginLineNamesTheSenderWithoutAMsgid) {
  // The origin text has parentheses of its own, so only the last pair may be read as the address.
  const FtnImport in = ImportFtnMessage(Echo("AREA:X\rHi\r * Origin: Somewhere (fun) (21:4/5.6)\r"), Packet(), 9);
  EXPECT_EQ(in.origin, (FtnAddress{21, 4, 5, 6}));
  EXPECT_EQ(in.msgId, "");
  // With neither a MSGID nor an origin line, the hub is the best sender known.
  EXPECT_EQ(ImportFtnMessage(Echo("AREA:X\rHi\r"), Packet(), 9).origin, (FtnAddress{21, 1, 2, 0}));
}

TEST(FtnImport, NetmailAddressesComeFromIntlAndThePointKludges) {
  // INTL names 21:1/100 first, as the addressee, so TOPT 3 belongs to it and FMPT 7 to the sender
  // 2:5020/1042.
  FtnPackedMessage netmail = Echo("\x01INTL 21:1/100 2:5020/1042\r\x01" "FMPT 7\r\x01TOPT 3\rPrivate words\r");
  netmail.to = "Jane Caller";
  const FtnImport in = ImportFtnMessage(netmail, Packet(), 99);
  EXPECT_TRUE(in.isPrivate);
  EXPECT_EQ(in.area, "");
  EXPECT_EQ(in.origin, (FtnAddress{2, 5020, 1042, 7}));
  EXPECT_EQ(in.destination, (FtnAddress{21, 1, 100, 3}));
  EXPECT_EQ(in.to, "Jane Caller");
  // Without INTL: the packed message's net and node, in the packet's zone.
  const FtnImport plain = ImportFtnMessage(Echo("Hi\r"), Packet(), 99);
  EXPECT_EQ(plain.origin, (FtnAddress{21, 1, 2, 0}));
  EXPECT_EQ(plain.destination, (FtnAddress{21, 1, 100, 0}));
}

TEST(FtnImport, TextIsConvertedByItsCharsetAndCleaned) {
  // The one line covers several steps: the two bytes of the accented e become 0x82, the three of
  // the line drawing 0xC4, the tab four spaces. Only the ESC byte is dropped, so "[1m" remains as
  // plain text.
  FtnPackedMessage message = Echo("AREA:X\r\x01" "CHRS: UTF-8 4\rCaf\xC3\xA9 \xE2\x94\x80\tend\x1B[1m\r");
  message.from = "J\xC3\xBCrgen";
  message.subject = "\xC3\x85ngstr\xC3\xB6m";
  const FtnImport in = ImportFtnMessage(message, Packet(), 9);
  EXPECT_EQ(in.parts[0].lines, (std::vector<std::string>{"Caf\x82 \xC4    end[1m"}));
  // Names and subject follow the CHRS kludge as well, although they stand outside the text that
  // carries it.
  EXPECT_EQ(in.from, "J\x81rgen");
  EXPECT_EQ(in.parts[0].subject, "\x8Fngstr\x94m");
  FtnPackedMessage latin = Echo("AREA:X\r\x01" "CHRS: LATIN-1 2\rCaf\xE9\r");
  EXPECT_EQ(ImportFtnMessage(latin, Packet(), 9).parts[0].lines, (std::vector<std::string>{"Caf\x82"}));
  FtnPackedMessage cp437 = Echo("AREA:X\rCaf\x82\r");  // no CHRS: the board's own
  EXPECT_EQ(ImportFtnMessage(cp437, Packet(), 9).parts[0].lines, (std::vector<std::string>{"Caf\x82"}));
}

TEST(FtnImport, ALongMessageBecomesPartsAndNamesFitTheirFields) {
  std::string text = "AREA:X\r";
  for (int i = 1; i <= 250; ++i) text += "line " + std::to_string(i) + "\r";
  FtnPackedMessage message = Echo(text);
  message.from = "A Sender With A Name Of 35 Letters";
  message.subject = "A subject of more than thirty characters";
  // At most 99 lines fit a part, so 250 need three: two would hold only 198.
  const FtnImport in = ImportFtnMessage(message, Packet(), 99);
  EXPECT_EQ(in.from, "A Sender With A Name Of 35 Let");
  ASSERT_EQ(in.parts.size(), 3u);
  // The part number counts towards the 30 characters: 24 of the subject and 6 for " (1/3)".
  EXPECT_EQ(in.parts[0].subject, "A subject of more than t (1/3)");
  EXPECT_EQ(in.parts[2].subject, "A subject of more than t (3/3)");
  std::size_t lines = 0;
  for (const MessagePart& part : in.parts) lines += part.lines.size();
  // The sum over the parts shows that no line is lost or doubled where the text is divided.
  EXPECT_EQ(lines, 250u);
  EXPECT_EQ(in.parts[2].lines.back(), "line 250");
}

}  // namespace
}  // namespace formats

/*
 * Checks the packet code against bytes written out by hand, so an error made alike in writer and
 * reader still shows. kHeader and kMessage are those bytes, SampleHeader and SampleMessage the
 * same content as structs, and a change to one of a pair needs the same change in the other. The
 * later tests spoil copies of the good bytes at known offsets and look at what the reader makes of
 * them. Dates are tested on their own at the end.
 */
#include "formats/ftn_packet.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// Takes ints because a value such as 0xEB in a braced list of char would be a narrowing error
// where char is signed.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// The header of a packet from 21:1/100.5 to 21:1/2, 1 Jan 2027 (month 0)
// 12:34:56, password "Secret", product 0x1FE revision 1.2, written out
// field by field.
const std::string kHeader = Bytes({
    100, 0,  2, 0,  0xEB, 0x07,  0, 0,  1, 0,  12, 0,  34, 0,  56, 0,  0, 0,  2, 0,
    1, 0,  1, 0,  0xFE,  1,  'S', 'e', 'c', 'r', 'e', 't', 0, 0,  21, 0,  21, 0,
    0, 0,  0x00, 0x01,  0x01,  2,  0x01, 0x00,  21, 0,  21, 0,  5, 0,  0, 0,  0, 0, 0, 0});

FtnPacketHeader SampleHeader() {
  FtnPacketHeader header;
  header.orig = {21, 1, 100, 5};
  header.dest = {21, 1, 2, 0};
  header.year = 2027;
  header.month = 0;
  header.day = 1;
  header.hour = 12;
  header.minute = 34;
  header.second = 56;
  header.password = "Secret";
  header.productCode = 0x1FE;
  header.revisionMajor = 1;
  header.revisionMinor = 2;
  return header;
}

// A packed message from 1/100 to 1/2, private, "01 Jan 27  12:34:56".
const std::string kMessage = Bytes({2, 0, 100, 0, 2, 0, 1, 0, 1, 0, 0x01, 0x01, 0, 0}) +
                             std::string("01 Jan 27  12:34:56\0", 20) + std::string("Bob\0Jane Caller\0Hi\0", 19) +
                             std::string("\x01MSGID: 21:1/100.5 0000abcd\rHello\r\0", 35);

// Encodes to kMessage, 88 bytes: 14 of numbers, 20 of date, 19 for the names and subject, 35 of
// text. The strings there are given with their lengths, since a plain literal would end at its
// first NUL. The attributes 0x0001 and 0x0100 together make the bytes 01 01.
FtnPackedMessage SampleMessage() {
  FtnPackedMessage message;
  message.origNode = 100;
  message.destNode = 2;
  message.origNet = 1;
  message.destNet = 1;
  message.attributes = kFtnPrivate | kFtnLocal;
  message.dateTime = "01 Jan 27  12:34:56";
  message.to = "Bob";
  message.from = "Jane Caller";
  message.subject = "Hi";
  message.text = "\x01MSGID: 21:1/100.5 0000abcd\rHello\r";
  return message;
}

TEST(FtnPacket, HeaderIsWrittenFieldByField) {
  ASSERT_EQ(kHeader.size(), kFtnPacketHeaderLength);
  EXPECT_EQ(EncodeFtnPacketHeader(SampleHeader()), kHeader);
}

TEST(FtnPacket, HeaderReadsTheTwoPlusFields) {
  const std::optional<FtnPacketHeader> header = ReadFtnPacketHeader(kHeader);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->twoPlus);
  EXPECT_EQ(header->orig, (FtnAddress{21, 1, 100, 5}));
  EXPECT_EQ(header->dest, (FtnAddress{21, 1, 2, 0}));
  EXPECT_EQ(header->year, 2027);
  EXPECT_EQ(header->month, 0);
  EXPECT_EQ(header->second, 56);
  EXPECT_EQ(header->password, "Secret");
  EXPECT_EQ(header->productCode, 0x1FE);
  EXPECT_EQ(header->revisionMinor, 2);
  EXPECT_TRUE(FtnPasswordsMatch(header->password, "SECRET"));
  EXPECT_FALSE(FtnPasswordsMatch(header->password, "Secret1"));
}

TEST(FtnPacket, APlainTypeTwoHeaderTakesItsZonesFromTheQFields) {
  std::string plain = kHeader;
  // The six bytes hold more than both copies of the capability word: the product code's high byte
  // and the minor revision go too.
  plain.replace(40, 6, std::string(6, '\0'));  // no capability word
  plain[50] = 0;                                // a point field of no meaning
  const std::optional<FtnPacketHeader> header = ReadFtnPacketHeader(plain);
  ASSERT_TRUE(header);
  EXPECT_FALSE(header->twoPlus);
  EXPECT_EQ(header->orig, (FtnAddress{21, 1, 100, 0}));
  // Only the low byte at 24 counts without 2+, so 0x1FE is read as 0xFE.
  EXPECT_EQ(header->productCode, 0xFE);
  // A capability word that does not match its swapped copy is not 2+ either.
  std::string mismatched = kHeader;
  // Bytes 40 and 41 are now 01 01, 0x0101, while the word at 44 asks for 0x0100.
  mismatched[40] = 0x01;
  EXPECT_FALSE(ReadFtnPacketHeader(mismatched)->twoPlus);
}

TEST(FtnPacket, APointsNetMayComeInAuxNet) {
  std::string fsc48 = kHeader;
  // The sample's point 5 matters here: auxNet is taken only when origNet is 0xFFFF and the point
  // is not zero.
  fsc48[20] = fsc48[21] = static_cast<char>(0xFF);  // origNet -1
  fsc48[38] = 7;                                     // auxNet 7
  EXPECT_EQ(ReadFtnPacketHeader(fsc48)->orig, (FtnAddress{21, 7, 100, 5}));
}

TEST(FtnPacket, PackedMessagesAndTheEnd) {
  EXPECT_EQ(EncodeFtnPackedMessage(SampleMessage()), kMessage);
  const FtnPacket packet{SampleHeader(), {SampleMessage(), SampleMessage()}};
  const std::string bytes = WriteFtnPacket(packet);
  EXPECT_EQ(bytes, kHeader + kMessage + kMessage + std::string(2, '\0'));
  // The reader stops at the two zero bytes, so what follows them does not make the packet damaged.
  const FtnPacketReadResult read = ReadFtnPacket(bytes + "trailing bytes");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.packet.messages.size(), 2u);
  // The second message is the one examined, which also shows that reading the first left the
  // offset in the right place.
  const FtnPackedMessage& message = read.packet.messages[1];
  EXPECT_EQ(message.origNode, 100);
  EXPECT_EQ(message.destNet, 1);
  EXPECT_EQ(message.attributes, kFtnPrivate | kFtnLocal);
  EXPECT_EQ(message.dateTime, "01 Jan 27  12:34:56");
  EXPECT_EQ(message.to, "Bob");
  EXPECT_EQ(message.from, "Jane Caller");
  EXPECT_EQ(message.subject, "Hi");
  EXPECT_EQ(message.text, SampleMessage().text);
  // A header followed at once by the end is a whole packet with no messages.
  EXPECT_TRUE(ReadFtnPacket(WriteFtnPacket({SampleHeader(), {}})).ok());
}

TEST(FtnPacket, FieldsAreCutToTheirWidthsAndHoldNoNul) {
  FtnPackedMessage message = SampleMessage();
  message.to = std::string(40, 'T');
  message.subject = std::string(80, 'S');
  // The length 5 is given so that the NUL in the middle becomes part of the name; encoding drops
  // it and joins the halves to "Jane".
  message.from = std::string("Ja\0ne", 5);
  message.dateTime = "short";
  const std::string bytes = EncodeFtnPackedMessage(message);
  // The date starts at 14, and its 5 letters are filled up with 15 NULs to 20 bytes. Were it
  // shorter, the names after it would be read from the wrong place.
  EXPECT_EQ(bytes.substr(14, 20), std::string("short") + std::string(15, '\0'));
  const FtnPacketReadResult read = ReadFtnPacket(kHeader + bytes + std::string(2, '\0'));
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.packet.messages[0].to, std::string(35, 'T'));
  EXPECT_EQ(read.packet.messages[0].from, "Jane");
  EXPECT_EQ(read.packet.messages[0].subject, std::string(71, 'S'));
  FtnPacketHeader header = SampleHeader();
  header.password = "LONGPASSWORD";
  // Eight letters fill the password field with no NUL behind them.
  EXPECT_EQ(EncodeFtnPacketHeader(header).substr(26, 8), "LONGPASS");
}

TEST(FtnPacket, ADamagedOrTruncatedPacketIsRefusedWhole) {
  const std::string good = kHeader + kMessage + kMessage + std::string(2, '\0');
  std::string badType = good;
  // The low byte of the second message's type. The first message stays good, so this case also
  // shows that messages already read are thrown away.
  badType[kHeader.size() + kMessage.size()] = 3;
  std::string notType2 = good;
  notType2[18] = 1;
  std::string longName = good;
  // Offset 34 of the second message is its addressee. "Bob" and its NUL give way to 39 characters
  // without one, so the name runs on into the sender up to the next NUL, past the 35 allowed. As a
  // NUL is still found, the reason is "over-long" and not "truncated".
  longName.replace(kHeader.size() + kMessage.size() + 34, 4, "Bobby Bobby Bobby Bobby Bobby Bobby Bob");
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "truncated"},
      {"half a header", kHeader.substr(0, 30), "truncated"},
      {"not type 2", notType2, "not a type 2"},
      {"no end", good.substr(0, good.size() - 2), "no end"},
      {"half the end", good.substr(0, good.size() - 1), "no end"},
      {"cut in a text", good.substr(0, kHeader.size() + kMessage.size() + 60), "message 2: truncated"},
      {"cut in a date", good.substr(0, kHeader.size() + 20), "message 1: truncated"},
      {"a message of type 3", badType, "message 2: damaged"},
      {"an over-long name", longName, "over-long addressee"},
  };
  for (const Case& c : cases) {
    // The 60 bytes left of the second message in "cut in a text" reach 7 bytes into its text,
    // which starts at 14 + 20 + 19 = 53. The 20 bytes in "cut in a date" fall short of the 34 that
    // a message's fixed part needs.
    const FtnPacketReadResult read = ReadFtnPacket(c.bytes);
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_TRUE(read.packet.messages.empty()) << c.what;
    // Only a part of the error is looked for, but where it names a message, the number must be
    // right as well.
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.what << ": " << read.error;
  }
}

TEST(FtnPacket, DatesOfBothForms) {
  const std::optional<FtnDateTime> fts = ParseFtnDateTime("04 Jan 27  12:34:56");
  ASSERT_TRUE(fts);
  EXPECT_EQ(fts->year, 2027);
  EXPECT_EQ(fts->month, 1);
  EXPECT_EQ(fts->day, 4);
  EXPECT_EQ(fts->second, 56);
  // The day has one digit and there are no seconds; 99 falls in the 1900s.
  const std::optional<FtnDateTime> seadog = ParseFtnDateTime("Mon 4 Jan 99 23:05");
  ASSERT_TRUE(seadog);
  EXPECT_EQ(seadog->year, 1999);
  EXPECT_EQ(seadog->hour, 23);
  EXPECT_EQ(seadog->minute, 5);
  // The first two match neither form. The others do convert, and are refused for the unknown
  // month, the day past 31 and the hour past 23.
  for (const char* bad : {"", "yesterday", "04 Foo 27  12:34:56", "32 Jan 27  12:34:56", "04 Jan 27  25:00:00"}) {
    EXPECT_EQ(ParseFtnDateTime(bad), std::nullopt) << bad;
  }
  // One-digit values are padded with a zero, and two blanks stand before the hour.
  EXPECT_EQ(FormatFtnDateTime({2027, 1, 4, 9, 5, 3}), "04 Jan 27  09:05:03");
  // The century is lost in the text and found again by the reader: 99 becomes 1999 and is written
  // as 99.
  EXPECT_EQ(FormatFtnDateTime(*ParseFtnDateTime("31 Dec 99  23:59:59")), "31 Dec 99  23:59:59");
}

}  // namespace
}  // namespace formats

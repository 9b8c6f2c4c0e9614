/*
 * Pins the stored form of a message header at byte level, then reads it back. Existing files
 * depend on these offsets, so a failure here means that headers already written would be misread.
 */
#include "formats/message_header.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

MessageHeader SampleHeader() {
  MessageHeader header;
  header.from = "JOHN DOE";
  header.to = "ALL";
  header.date = "10-28-1990";
  header.time = "14:05:09";
  header.conference = -1;
  header.subject = "HELLO, WORLD";
  // The numbers are chosen for their bytes. 32767 is the largest 16-bit value, and 258 is 1 * 256
  // + 2, stored low byte first as 02 01, so swapped bytes would show.
  header.serial = 32767;
  header.block = 258;
  return header;
}

TEST(MessageHeader, AnEmptySlotIsBlankWithZeroNumbers) {
  const std::string bytes = EmptyMessageHeader();
  ASSERT_EQ(bytes.size(), 114u);
  EXPECT_EQ(bytes.substr(0, 78), std::string(78, ' '));
  EXPECT_EQ(bytes.substr(78, 2), std::string(2, '\0'));
  EXPECT_EQ(bytes.substr(80, 30), std::string(30, ' '));
  EXPECT_EQ(bytes.substr(110, 4), std::string(4, '\0'));
  EXPECT_EQ(DecodeMessageHeader(bytes).serial, 0);
}

TEST(MessageHeader, FieldsLieAtTheirOffsets) {
  const std::string bytes = EncodeMessageHeader(SampleHeader());
  ASSERT_EQ(bytes.size(), kMessageHeaderLength);
  EXPECT_EQ(bytes.substr(0, 30), "JOHN DOE" + std::string(22, ' '));
  EXPECT_EQ(bytes.substr(30, 30), "ALL" + std::string(27, ' '));
  EXPECT_EQ(bytes.substr(60, 10), "10-28-1990");
  EXPECT_EQ(bytes.substr(70, 8), "14:05:09");
  EXPECT_EQ(bytes.substr(78, 2), "\xFF\xFF");
  EXPECT_EQ(bytes.substr(80, 30), "HELLO, WORLD" + std::string(18, ' '));
  EXPECT_EQ(bytes.substr(110, 2), "\xFF\x7F");
  EXPECT_EQ(bytes.substr(112, 2), std::string("\x02\x01", 2));
}

TEST(MessageHeader, ReadsBackWithTextsAtFullWidth) {
  const MessageHeader back = DecodeMessageHeader(EncodeMessageHeader(SampleHeader()));
  EXPECT_EQ(back.from, "JOHN DOE" + std::string(22, ' '));
  EXPECT_EQ(back.to, "ALL" + std::string(27, ' '));
  EXPECT_EQ(back.date, "10-28-1990");
  EXPECT_EQ(back.time, "14:05:09");
  EXPECT_EQ(back.conference, -1);
  EXPECT_EQ(back.subject, "HELLO, WORLD" + std::string(18, ' '));
  EXPECT_EQ(back.serial, 32767);
  EXPECT_EQ(back.block, 258);
  // Decoded texts keep their padding and so differ from the sample, yet encoding them again gives
  // the same bytes; a header can be read and rewritten unchanged.
  EXPECT_EQ(EncodeMessageHeader(back), EncodeMessageHeader(SampleHeader()));
}

TEST(MessageHeader, ASlotBeyondTheEndReadsAsUnused) {
  EXPECT_EQ(DecodeMessageHeader("").serial, 0);
  // Serial starts at offset 110, so 111 bytes hold just its low byte, FF. The absent high byte
  // counts as 0, giving 255 instead of 32767.
  EXPECT_EQ(DecodeMessageHeader(EncodeMessageHeader(SampleHeader()).substr(0, 111)).serial, 0xFF);
}

}  // namespace
}  // namespace formats

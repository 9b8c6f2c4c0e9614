/*
 * Checks the writer byte by byte against the offsets of the header block. Sample() gives a small
 * message that fits one text block, and the tests change single fields of it to reach the status
 * marks, long fields and padding limits. A record number counts from 1, so its block starts at
 * (record - 1) * 128 in the buffer.
 */
#include "formats/qwk_messages.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

std::string Spaces(std::size_t count) { return std::string(count, ' '); }

QwkMessage Sample() {
  QwkMessage message;
  message.number = 1234;
  // The two bytes differ, so a swapped byte order would show in the header.
  message.conference = 0x0102;
  message.date = "01-04-27";
  message.time = "12:30";
  message.to = "JANE CALLER";
  message.from = "Sam Sysop";
  message.subject = "Welcome";
  message.replyTo = 77;
  message.lines = {"Hello Jane,", "", "see you."};
  return message;
}

// The file is three blocks: producer, header and one text block. The producer name has 21
// characters, hence 107 spaces after it.
TEST(QwkMessages, ProducerBlockThenHeaderAndTextBlocks) {
  QwkMessagesWriter writer("Produced by Korvo BBS");
  EXPECT_EQ(writer.bytes(), "Produced by Korvo BBS" + Spaces(107));
  EXPECT_EQ(writer.Add(Sample()), 2u);
  const std::string& bytes = writer.bytes();
  ASSERT_EQ(bytes.size(), 3 * kQwkBlockLength);
  const std::string header = bytes.substr(128, 128);
  EXPECT_EQ(header.substr(0, 1), " ");
  EXPECT_EQ(header.substr(1, 7), "1234   ");
  EXPECT_EQ(header.substr(8, 8), "01-04-27");
  EXPECT_EQ(header.substr(16, 5), "12:30");
  EXPECT_EQ(header.substr(21, 25), "JANE CALLER" + Spaces(14));
  EXPECT_EQ(header.substr(46, 25), "Sam Sysop" + Spaces(16));
  EXPECT_EQ(header.substr(71, 25), "Welcome" + Spaces(18));
  EXPECT_EQ(header.substr(96, 12), Spaces(12));
  EXPECT_EQ(header.substr(108, 8), "77      ");
  EXPECT_EQ(header.substr(116, 6), "2     ");
  // The active mark, 0x0102 with its low byte first, place 1 in the packet, and the blank last
  // byte.
  EXPECT_EQ(header.substr(122, 6), std::string("\xE1\x02\x01\x01\x00 ", 6));
  // The lines take 12, 1 and 9 bytes with their ends, 22 together.
  EXPECT_EQ(bytes.substr(256), "Hello Jane,\xE3\xE3see you.\xE3" + Spaces(128 - 22));
}

TEST(QwkMessages, StatusMarksPrivateAndReadMessages) {
  struct Case {
    bool isPrivate;
    bool read;
    char status;
  } cases[] = {{false, false, ' '}, {false, true, '-'}, {true, false, '+'}, {true, true, '*'}};
  for (const Case& c : cases) {
    QwkMessagesWriter writer("");
    QwkMessage message = Sample();
    message.isPrivate = c.isPrivate;
    message.read = c.read;
    writer.Add(message);
    // Offset 128 is the first byte after the producer block, the status of the first header.
    EXPECT_EQ(writer.bytes()[128], c.status);
  }
}

TEST(QwkMessages, EachHeaderNumberPointsAtItsBlock) {
  QwkMessagesWriter writer("x");
  QwkMessage longer = Sample();
  // 1420 bytes need 12 blocks, and the header makes 13. The next message therefore starts at 4 +
  // 13 = 17, and its two blocks bring the file to 18.
  longer.lines.assign(20, std::string(70, 'x'));  // 20 x 71 bytes: 12 blocks
  longer.replyTo = 0;
  EXPECT_EQ(writer.Add(Sample()), 2u);
  EXPECT_EQ(writer.Add(longer), 4u);
  EXPECT_EQ(writer.Add(Sample()), 17u);
  EXPECT_EQ(writer.count(), 3u);
  const std::string& bytes = writer.bytes();
  ASSERT_EQ(bytes.size(), 18 * kQwkBlockLength);
  EXPECT_EQ(bytes.substr(3 * 128 + 116, 6), "13    ");
  EXPECT_EQ(bytes.substr(3 * 128 + 108, 8), Spaces(8));  // answers none
  EXPECT_EQ(bytes.substr(16 * 128 + 125, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(bytes[16 * 128 + 122], kQwkActive);
}

TEST(QwkMessages, LongFieldsAlsoGoWholeIntoQwkeLines) {
  QwkMessage message = Sample();
  message.to = "A Name Longer Than Twenty-Five";
  message.subject = "A subject of thirty chars long";
  message.lines = {"Body"};
  QwkMessagesWriter writer("");
  writer.Add(message);
  const std::string& bytes = writer.bytes();
  EXPECT_EQ(bytes.substr(128 + 21, 25), "A Name Longer Than Twenty");
  EXPECT_EQ(bytes.substr(128 + 71, 25), "A subject of thirty chars");
  EXPECT_EQ(bytes.substr(256),
            "To: A Name Longer Than Twenty-Five\xE3"
            "Subject: A subject of thirty chars long\xE3\xE3"
            "Body\xE3" +
                Spaces(128 - 81));
}

TEST(QwkMessages, TextOfWholeBlocksGetsNoPaddingBlock) {
  QwkMessage message = Sample();
  // 127 characters and the line end make exactly 128, so no padding follows. Without lines the
  // text is empty, and such a message is a header block alone.
  message.lines = {std::string(127, 'y')};
  EXPECT_EQ(QwkTextBlocks(message), std::string(127, 'y') + "\xE3");
  message.lines.clear();
  EXPECT_EQ(QwkTextBlocks(message), "");
}

TEST(QwkMessages, BoardDatesBecomeHeaderDates) {
  EXPECT_EQ(QwkDate("01-04-2027"), "01-04-27");
  EXPECT_EQ(QwkDate("12-31-1999"), "12-31-99");
  EXPECT_EQ(QwkTime("23:59:58"), "23:59");
}

}  // namespace
}  // namespace formats

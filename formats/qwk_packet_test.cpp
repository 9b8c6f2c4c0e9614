/*
 * Builds whole packets from a small fixed content and looks at the files that come out. The
 * central check follows index entries back into MESSAGES.DAT: each decoded number has to land on a
 * block that is a header. Other tests cover which files are left out when there is no screen text,
 * no mail for the caller or no message at all.
 */
#include "formats/qwk_packet.h"

#include <gtest/gtest.h>

#include "formats/qwk_index.h"

namespace formats {
namespace {

QwkPacketContent Content() {
  QwkPacketContent content;
  content.control.bbsId = "KORVO";
  content.control.userName = "Jane Caller";
  content.control.conferences = {{0, "Private Mail"}, {1, "General"}, {2, "Retro"}};
  content.control.welcomeFile = "WELCOME";
  // Named here, but the news text stays empty, so the packet must come without this file.
  content.control.newsFile = "NEWS";
  content.control.goodbyeFile = "GOODBYE";
  content.producer = "Korvo";
  content.welcome = "Hello\r\n";
  content.goodbye = "Bye\r\n";
  const struct {
    std::uint16_t conference;
    const char* to;
    std::size_t lines;
  } messages[] = {{1, "ALL", 1}, {0, "JANE CALLER", 3}, {1, "jane caller   ", 20}, {2, "Bob", 1}};
  std::uint32_t serial = 100;
  for (const auto& m : messages) {
    QwkMessage message;
    message.number = serial++;
    message.conference = m.conference;
    message.to = m.to;
    message.lines.assign(m.lines, std::string(60, 'x'));
    content.messages.push_back(message);
  }
  return content;
}

// The header block numbers an index holds, decoded.
std::vector<double> Records(const std::string& index) {
  std::vector<double> records;
  // Steps by whole five-byte records and reads the first four bytes of each; the fifth is the
  // conference.
  for (std::size_t at = 0; at + kQwkIndexRecordLength <= index.size(); at += kQwkIndexRecordLength) {
    records.push_back(DecodeMbfSingle(index.substr(at, 4)));
  }
  return records;
}

TEST(QwkPacket, IndexesPointAtEachConferencesHeaders) {
  const std::vector<ZipEntry> files = QwkPacketFiles(Content());
  const ZipEntry* messages = FindZipEntry(files, "MESSAGES.DAT");
  ASSERT_NE(messages, nullptr);
  // Blocks: producer 1; message 1 at 2 (1 text block); message 2 at 4 (2);
  // message 3 at 7 (10); message 4 at 18 (1).
  ASSERT_EQ(messages->data.size(), 19 * kQwkBlockLength);
  ASSERT_NE(FindZipEntry(files, "000.NDX"), nullptr);
  EXPECT_EQ(Records(FindZipEntry(files, "000.NDX")->data), (std::vector<double>{4}));
  EXPECT_EQ(Records(FindZipEntry(files, "001.NDX")->data), (std::vector<double>{2, 7}));
  EXPECT_EQ(Records(FindZipEntry(files, "002.NDX")->data), (std::vector<double>{18}));
  EXPECT_EQ(Records(FindZipEntry(files, "PERSONAL.NDX")->data), (std::vector<double>{4, 7}));
  // The second record starts at byte 5, and its fifth byte is at 9.
  EXPECT_EQ(FindZipEntry(files, "001.NDX")->data[9], '\x01');  // the conference byte
  for (const char* index : {"000.NDX", "001.NDX", "002.NDX", "PERSONAL.NDX"}) {
    for (double record : Records(FindZipEntry(files, index)->data)) {
      // Record 4 starts at (4 - 1) * 128 = 384. Offset 122 within the block is the active mark,
      // which the text blocks here, made of x, line ends and spaces, do not hold.
      const std::size_t at = (static_cast<std::size_t>(record) - 1) * kQwkBlockLength;
      EXPECT_EQ(messages->data[at + 122], kQwkActive) << index << " " << record << " is a header block";
    }
  }
}

TEST(QwkPacket, ControlCountsTheMessagesAndScreensGoInWhenThereAreAny) {
  const std::vector<ZipEntry> files = QwkPacketFiles(Content());
  const std::string control = FindZipEntry(files, "CONTROL.DAT")->data;
  // The 4 is the number of messages, which Content() does not set in the control itself;
  // QwkPacketFiles has to fill it in.
  EXPECT_NE(control.find("\r\n0\r\n4\r\n2\r\n0\r\nPrivate Mail\r\n"), std::string::npos) << control;
  EXPECT_EQ(FindZipEntry(files, "WELCOME")->data, "Hello\r\n");
  EXPECT_EQ(FindZipEntry(files, "NEWS"), nullptr);
  EXPECT_EQ(FindZipEntry(files, "GOODBYE")->data, "Bye\r\n");
  EXPECT_NE(FindZipEntry(files, "DOOR.ID"), nullptr);
  EXPECT_NE(FindZipEntry(files, "TOREADER.EXT"), nullptr);
  EXPECT_TRUE(WriteZip(files));
}

// Mail for others gives no empty PERSONAL.NDX; the file is absent.
TEST(QwkPacket, NoPersonalIndexWithoutMailForTheCaller) {
  QwkPacketContent content = Content();
  content.control.userName = "Nobody Here";
  const std::vector<ZipEntry> files = QwkPacketFiles(content);
  EXPECT_EQ(FindZipEntry(files, "PERSONAL.NDX"), nullptr);
  content.messages.clear();
  const std::vector<ZipEntry> empty = QwkPacketFiles(content);
  // Without messages the file still holds its producer block, and no conference index is made.
  EXPECT_EQ(FindZipEntry(empty, "MESSAGES.DAT")->data.size(), kQwkBlockLength);
  EXPECT_EQ(FindZipEntry(empty, "001.NDX"), nullptr);
}

}  // namespace
}  // namespace formats

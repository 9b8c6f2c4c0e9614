#include "formats/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace formats {
namespace {

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(ZipArchive, EntriesReadBackInOrderWithTheirBytes) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  const std::vector<ZipEntry> entries = {{"CONTROL.DAT", "BOARD\r\n"}, {"MESSAGES.DAT", binary}, {"EMPTY", ""}};
  const std::optional<std::string> archive = WriteZip(entries);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->substr(0, 4), "PK\x03\x04");
  const ZipReadResult read = ReadZip(*archive);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.entries.size(), 3u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(read.entries[i].name, entries[i].name);
    EXPECT_EQ(read.entries[i].data, entries[i].data);
  }
  ASSERT_NE(FindZipEntry(read.entries, "messages.dat"), nullptr);
  EXPECT_EQ(FindZipEntry(read.entries, "messages.dat")->data, binary);
  EXPECT_EQ(FindZipEntry(read.entries, "MESSAGES.DA"), nullptr);
}

TEST(ZipArchive, AnEmptyArchiveHasNoEntries) {
  const std::optional<std::string> archive = WriteZip({});
  ASSERT_TRUE(archive);
  const ZipReadResult read = ReadZip(*archive);
  EXPECT_TRUE(read.ok()) << read.error;
  EXPECT_TRUE(read.entries.empty());
}

TEST(ZipArchive, TwoEntriesOfOneNameAreNoArchive) {
  EXPECT_FALSE(WriteZip({{"A", "1"}, {"A", "2"}}));
}

TEST(ZipArchive, DamagedInputIsRefusedWhole) {
  const std::string archive = *WriteZip({{"MESSAGES.DAT", std::string(5000, 'x') + "tail"}, {"B", "b"}});
  std::string flipped = archive;
  flipped[40] ^= 0x55;  // inside the first entry's deflated data
  std::string badCrc = archive;
  badCrc[14] ^= 0x01;  // the local header's checksum
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"not a zip", "just some text, no archive"},
      {"empty", ""},
      {"cut short", archive.substr(0, archive.size() / 2)},
      {"last byte missing", archive.substr(0, archive.size() - 1)},
      {"data flipped", flipped},
      {"checksum flipped", badCrc},
  };
  for (const Case& c : cases) {
    const ZipReadResult read = ReadZip(c.bytes);
    EXPECT_FALSE(read.ok()) << c.what;
    EXPECT_TRUE(read.entries.empty()) << c.what;
  }
}

TEST(ZipArchive, LimitsOnEntriesAndUnpackedSizeRefuseABomb) {
  // A megabyte of zeros deflates to about a kilobyte.
  const std::string bomb = *WriteZip({{"MESSAGES.DAT", std::string(1 << 20, '\0')}});
  ASSERT_LT(bomb.size(), 8192u);
  const ZipReadResult refused = ReadZip(bomb, {.maxEntries = 10, .maxTotalBytes = (1 << 20) - 1});
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("bytes unpacked"), std::string::npos) << refused.error;
  EXPECT_TRUE(ReadZip(bomb, {.maxEntries = 10, .maxTotalBytes = 1 << 20}).ok());

  const std::string many = *WriteZip({{"1", "a"}, {"2", "b"}, {"3", "c"}});
  EXPECT_FALSE(ReadZip(many, {.maxEntries = 2, .maxTotalBytes = 100}).ok());
  EXPECT_TRUE(ReadZip(many, {.maxEntries = 3, .maxTotalBytes = 3}).ok());
  EXPECT_FALSE(ReadZip(many, {.maxEntries = 3, .maxTotalBytes = 2}).ok());
}

// A bomb whose directory claims a small size is still refused: the bytes
// inflated count, not the sizes declared.
TEST(ZipArchive, ABombThatUnderstatesItsSizeIsRefused) {
  std::string bomb = *WriteZip({{"X", std::string(1 << 20, '\0')}});
  std::size_t central = bomb.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  ASSERT_EQ(Le32(bomb, 22), 1u << 20);  // the local header's size
  PutLe32(bomb, 22, 100);
  ASSERT_EQ(Le32(bomb, central + 24), 1u << 20);  // the directory's
  PutLe32(bomb, central + 24, 100);
  const ZipReadResult read = ReadZip(bomb, {.maxEntries = 10, .maxTotalBytes = 1000});
  EXPECT_FALSE(read.ok());
  EXPECT_TRUE(read.entries.empty());
}

}  // namespace
}  // namespace formats

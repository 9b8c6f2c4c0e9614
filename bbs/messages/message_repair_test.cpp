#include "bbs/messages/message_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"
#include "bbs/messages/message_base.h"
#include "formats/message_text.h"

namespace bbs {
namespace {

// A base of 300 slots of 99-line blocks (2.4 MB of text, read in runs of
// about a megabyte): every slot used, slot n naming block n - 1, and the
// blocks on either side of the runs' edges free.
class RepairOfAFullBase : public ::testing::Test {
 protected:
  static constexpr int kSlots = 300;

  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() / ("korvo-repair-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    SITE.MAXMSGS = kSlots;
    SITE.MAXLINES = 99;
    SITE.NEXTMSG = kSlots + 1;
    MSGHEADERS.Open((directory_ / "KORVOMSG.HDR").string(), formats::kMessageHeaderLength);
    MSGTEXT.Open((directory_ / "KORVOMSG.DAT").string(), formats::kMessageTextLength);
    MSGTEXT.WriteRun(1, static_cast<std::int64_t>(kSlots) * SITE.MAXLINES, formats::FreeTextRecord());
    for (int slot = 1; slot <= kSlots; ++slot) {
      formats::MessageHeader header;
      header.serial = static_cast<std::int16_t>(slot);
      header.conference = 1;
      header.block = static_cast<std::int16_t>(slot - 1);
      WriteHeaderAt(slot, header);
      if (kFree.count(slot - 1) == 0) {
        MSGTEXT.Write(formats::TextRecordNumber(slot - 1, 1, SITE.MAXLINES), formats::EncodeTextRecord("A line"));
      }
    }
  }
  void TearDown() override {
    MSGHEADERS.Close();
    MSGTEXT.Close();
    std::filesystem::remove_all(directory_);
  }

  // 132 blocks of 7,920 bytes fit in a megabyte.
  const std::set<int> kFree{0, 131, 132, 263, 264, kSlots - 1};
  std::filesystem::path directory_;
};

TEST_F(RepairOfAFullBase, ClearsExactlyTheHeadersOfFreeBlocksAndClosesTheGaps) {
  RepairMessageBase();
  std::vector<int> serials;
  for (const formats::MessageHeader& header : AllHeaders()) serials.push_back(header.serial);
  std::vector<int> wanted;
  for (int slot = 1; slot <= kSlots; ++slot) {
    if (kFree.count(slot - 1) == 0) wanted.push_back(slot);
  }
  wanted.resize(kSlots, 0);
  EXPECT_EQ(serials, wanted);
}

TEST_F(RepairOfAFullBase, GivesBackOnlyBlocksNoHeaderNames) {
  // Slot 2 unused: its block 1 holds text that no header names.
  formats::MessageHeader header = HeaderAt(2);
  header.serial = 0;
  WriteHeaderAt(2, header);
  EXPECT_TRUE(ReclaimOrphanBlocks());
  for (int block : {1, 2, 133}) {
    const bool free = formats::IsFreeTextRecord(MSGTEXT.Read(formats::TextRecordNumber(block, 1, SITE.MAXLINES)));
    EXPECT_EQ(free, block == 1) << block;
  }
  EXPECT_FALSE(ReclaimOrphanBlocks());
}

}  // namespace
}  // namespace bbs

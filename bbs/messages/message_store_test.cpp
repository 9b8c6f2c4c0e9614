/*
 * Checks storing against a small board: the serial, block and counter of one message, the count of
 * places left as the base fills, and a batch that leaves the counter unwritten. Each test builds
 * its own BoardSession, whose settings size the base. Expected serials are taken from NEXTMSG just
 * before storing, so they don't depend on where the session's serials begin.
 */
#include "bbs/messages/message_store.h"

#include <gtest/gtest.h>

#include "bbs/kernel/configuration.h"
#include "bbs/messages/message_base.h"
#include "tests/doubles/board_session.h"

namespace bbs {
namespace {

formats::MessageHeader Header(const std::string& subject) {
  formats::MessageHeader header;
  header.from = "JANE CALLER";
  header.to = "ALL";
  header.date = "01-04-2027";
  header.time = "12:00:00";
  header.conference = 1;
  header.subject = subject;
  return header;
}

TEST(MessageStore, TakesTheNextSerialAFreeBlockAndTheGivenSlot) {
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, {.maxMessages = 4, .maxLines = 3});
  session.PutMessage("A", "ALL", 1, "first", {"one"});
  const int next = SITE.NEXTMSG;
  const std::optional<StoredMessage> stored = StoreMessage(2, Header("second"), {"two", "lines"}, 0);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->serial, next);
  EXPECT_EQ(SITE.NEXTMSG, next + 1);
  const formats::MessageHeader header = HeaderAt(2);
  EXPECT_EQ(header.serial, next);
  EXPECT_EQ(header.block, stored->block);
  EXPECT_EQ(ReadMessageLines(stored->block), (std::vector<std::string>{"two", "lines"}));
  // The counter is on the disk (line 11 of KORVOCFG.DAT) for the next run.
  const std::string config = session.site().Read("KORVOCFG.DAT");
  std::size_t at = 0;
  for (int line = 1; line < 11; ++line) at = config.find("\r\n", at) + 2;
  EXPECT_EQ(std::stoi(config.substr(at)), next + 1);
}

TEST(MessageStore, CountsTheSlotsABatchCanFillAndStopsWhenNoneIsLeft) {
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, {.maxMessages = 3, .maxLines = 2});
  EXPECT_EQ(CountFreeSlots(), 3);
  session.PutMessage("A", "ALL", 1, "first", {"one"});
  EXPECT_EQ(CountFreeSlots(), 2);
  ASSERT_TRUE(StoreMessage(*FindFreeSlot(), Header("two"), {"x"}, 0));
  ASSERT_TRUE(StoreMessage(*FindFreeSlot(), Header("three"), {"y"}, 0));
  // All three slots are used, so FreeSlots returns nothing and FreeBlocks is asked for 0 blocks.
  EXPECT_EQ(CountFreeSlots(), 0);
  EXPECT_FALSE(FindFreeSlot());
}

// A batch finds its places once and writes the counter once at its end.
TEST(MessageStore, ABatchStoresIntoThePlacesFoundAndLeavesTheCounterToItsEnd) {
  doubles::BoardSession session(doubles::BoardSession::Who::kCaller, {.maxMessages = 4, .maxLines = 3});
  session.PutMessage("A", "ALL", 1, "first", {"one"});
  const std::vector<int> slots = FreeSlots(2);
  const std::vector<int> blocks = FreeBlocks(2);
  // The first message holds slot 1 and block 0: slots count from 1 and blocks from 0, so the
  // lowest free pair is slot 2 with block 1.
  EXPECT_EQ(slots, (std::vector<int>{2, 3}));
  EXPECT_EQ(blocks, (std::vector<int>{1, 2}));
  // Asking for more than there are gives what is left, slots 2 to 4.
  EXPECT_EQ(FreeSlots(10).size(), 3u);
  const std::string config = session.site().Read("KORVOCFG.DAT");
  const int next = SITE.NEXTMSG;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::optional<StoredMessage> stored =
        StoreMessageInBlock(slots[i], blocks[i], Header("batch"), {"line"}, 0, /*writeCounter=*/false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serial, next + static_cast<int>(i));
    EXPECT_EQ(HeaderAt(slots[i]).block, blocks[i]);
  }
  EXPECT_EQ(SITE.NEXTMSG, next + 2);
  // NEXTMSG in memory is now two ahead, while the file still reads as it did before the batch.
  EXPECT_EQ(session.site().Read("KORVOCFG.DAT"), config);
}

}  // namespace
}  // namespace bbs

#include "bbs/messages/message_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bbs/kernel/configuration.h"
#include "bbs/kernel/run_files.h"

namespace bbs {
namespace {

// Slots written from a pattern: 'U' a used slot (serial and subject from
// its place), '.' an unused one that still holds an old message's fields.
std::vector<formats::MessageHeader> Headers(const std::string& pattern) {
  std::vector<formats::MessageHeader> headers;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    formats::MessageHeader header;
    header.from = "SENDER " + std::to_string(i);
    header.subject = "Subject " + std::to_string(i);
    header.conference = 1;
    header.block = static_cast<std::int16_t>(i);
    header.serial = static_cast<std::int16_t>(pattern[i] == 'U' ? 100 + i : 0);
    headers.push_back(header);
  }
  return headers;
}

// The compaction as the purge describes it: each unused slot L takes the
// next used slot j after it, then j is cleared (serial and conference 0).
std::vector<formats::MessageHeader> Compacted(std::vector<formats::MessageHeader> headers) {
  for (std::size_t low = 0; low < headers.size(); ++low) {
    if (headers[low].serial != 0) continue;
    std::size_t next = low + 1;
    while (next < headers.size() && headers[next].serial == 0) ++next;
    if (next >= headers.size()) break;
    headers[low] = headers[next];
    headers[next].serial = 0;
    headers[next].conference = 0;
  }
  return headers;
}

// The records as the file holds them.
std::vector<std::string> Records(const std::vector<formats::MessageHeader>& headers) {
  std::vector<std::string> records;
  for (const formats::MessageHeader& header : headers) records.push_back(formats::EncodeMessageHeader(header));
  return records;
}

class MovingMessagesDown : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() / ("korvo-move-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    SITE.MAXMSGS = static_cast<int>(std::string(GetParam()).size());
    MSGHEADERS.Open((directory_ / "KORVOMSG.HDR").string(), formats::kMessageHeaderLength);
  }
  void TearDown() override {
    MSGHEADERS.Close();
    std::filesystem::remove_all(directory_);
  }

  std::filesystem::path directory_;
};

TEST_P(MovingMessagesDown, LeavesTheFileAsTheSlotBySlotCompactionDoes) {
  std::vector<formats::MessageHeader> headers = Headers(GetParam());
  for (std::size_t i = 0; i < headers.size(); ++i) WriteHeaderAt(static_cast<int>(i) + 1, headers[i]);
  const std::vector<formats::MessageHeader> wanted = Compacted(headers);
  std::size_t moves = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    moves += wanted[i].serial != 0 && wanted[i].serial != headers[i].serial;
  }

  EXPECT_EQ(MoveMessagesDown(headers), moves);
  EXPECT_EQ(Records(headers), Records(wanted));
  EXPECT_EQ(Records(AllHeaders()), Records(wanted));
}

INSTANTIATE_TEST_SUITE_P(Layouts, MovingMessagesDown,
                         ::testing::Values("UUUU", "....", ".U.U.U", "U.U.U.", "..UUU", "U..U...UU.U", "UUU..",
                                           "."));

}  // namespace
}  // namespace bbs

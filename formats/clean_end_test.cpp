/*
 * Checks that stamps survive a round trip and that damaged text gives nullopt, not a partial list.
 */
#include "formats/clean_end.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// The second inode is the largest unsigned 64-bit value, which a signed parse would refuse.
const std::vector<FileStamp> kFiles{{"KORVOMSG.HDR", 3735438, 1766400000123456789, 4211},
                                    {"KORVOUSR.REF", 0, 0, 18446744073709551615u}};

TEST(CleanEnd, ReadsBackWhatItWrites) {
  const std::string bytes = SerializeCleanEnd(kFiles);
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n") + 2), "KORVOMSG.HDR 3735438 1766400000123456789 4211\r\n");
  EXPECT_EQ(ParseCleanEnd(bytes), kFiles);
}

TEST(CleanEnd, AnythingButWholeLinesSaysNothing) {
  const std::string whole = SerializeCleanEnd(kFiles);
  // One byte less leaves a CR without its LF; five less ends inside the last inode. In "-1  3" the
  // double space makes an empty second number.
  for (const std::string& bytes : {std::string(), whole.substr(0, whole.size() - 1),
                                   whole.substr(0, whole.size() - 5), std::string("KORVOMSG.HDR 1 2\r\n"),
                                   std::string("KORVOMSG.HDR 1 2 3 4\r\n"), std::string("KORVOMSG.HDR 1 x 3\r\n"),
                                   std::string("KORVOMSG.HDR -1  3\r\n"), std::string(" 1 2 3\r\n")}) {
    EXPECT_EQ(ParseCleanEnd(bytes), std::nullopt) << bytes;
  }
}

}  // namespace
}  // namespace formats

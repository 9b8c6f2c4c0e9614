/*
 * Checks the log's text form from both sides: exact bytes from the writer, and fields from the
 * parser, partly on bytes the writer has just made.
 */
#include "formats/callers_list.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(CallersList, SetupWritesTheFirstLogEntry) {
  EXPECT_EQ(SerializeCallerEntry({std::string(kFirstLogName), "00:00:00", "00:00:00"}),
            "FIRSTLOG TODAY\r\n00:00:00\r\n00:00:00\r\n");
}

TEST(CallersList, ReadsEntriesThreeLinesAtATime) {
  // The middle name holds a comma and still has to come back as one field.
  const std::string bytes = SerializeCallerEntry({std::string(kWaitingFirstCallName), "00:02:50", "00:02:50"}) +
                            SerializeCallerEntry({"DOE, JOHN", "14:05:09", "14:30:00"}) +
                            SerializeCallerEntry({std::string(kHangupCallName), "15:00:01", "15:00:01"});
  const std::vector<CallerEntry> entries = ParseCallersList(bytes);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, kWaitingFirstCallName);
  EXPECT_EQ(entries[1].name, "DOE, JOHN");
  EXPECT_EQ(entries[1].logon, "14:05:09");
  EXPECT_EQ(entries[1].logoff, "14:30:00");
  EXPECT_EQ(entries[2].name, kHangupCallName);
}

TEST(CallersList, AnEntryIsWrittenWithoutControlBytes) {
  // The explicit length of 15 keeps the NUL inside the name; built from the bare literal, the
  // string would end after DOE.
  const std::string bytes = SerializeCallerEntry({std::string("DOE\0, \x1B[2JJOHN\x07", 15), "14:05\x01:09", "14:30:00"});
  // Of the escape sequence just the ESC byte goes; the printable [2J stays. The quotes around the
  // name are gone again after parsing.
  EXPECT_EQ(bytes, "\"DOE, [2JJOHN\"\r\n14:05:09\r\n14:30:00\r\n");
  const std::vector<CallerEntry> entries = ParseCallersList(bytes);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "DOE, [2JJOHN");
  EXPECT_EQ(entries[0].logon, "14:05:09");
}

TEST(CallersList, KeepsWholeEntriesOnly) {
  EXPECT_TRUE(ParseCallersList("").empty());
  EXPECT_TRUE(ParseCallersList("JOHN\r\n14:05:09\r\n").empty());
  // B has a name and a logon but no logoff, so the parser returns before it stores B.
  const std::vector<CallerEntry> entries = ParseCallersList("A\r\n01:00:00\r\n02:00:00\r\nB\r\n03:00:00\r\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].logoff, "02:00:00");
}

}  // namespace
}  // namespace formats

/*
 * Checks the text record functions against literal bytes first, then sends lines through
 * EncodeTextRecord and back through DecodeTextRecord. Free records, lines too long for a record
 * and records that are empty or lack a CR each have their own case, and the record numbers are
 * worked out by hand.
 */
#include "formats/message_text.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(MessageText, AFreeRecordIsEightyBytesOfFF) {
  EXPECT_EQ(FreeTextRecord(), std::string(80, '\xFF'));
  EXPECT_TRUE(IsFreeTextRecord(FreeTextRecord()));
  EXPECT_EQ(DecodeTextRecord(FreeTextRecord()), std::nullopt);
}

TEST(MessageText, ALineIsItsBytesOneCRAndSpaces) {
  EXPECT_EQ(EncodeTextRecord("HELLO"), "HELLO\r" + std::string(74, ' '));
  EXPECT_EQ(EncodeTextRecord(""), "\r" + std::string(79, ' '));
  const std::string longest(79, 'x');
  EXPECT_EQ(EncodeTextRecord(longest), longest + "\r");
  EXPECT_EQ(EncodeTextRecord(std::string(100, 'y')), std::string(79, 'y') + "\r");
}

TEST(MessageText, ReadsBackUpToTheCR) {
  // The spaces around "indented" survive because the CR stands before the fill. The last line has
  // 0xFF in second place, where it must stay as it is: only a first byte of 0xFF marks a record
  // free.
  for (const std::string& line : std::initializer_list<std::string>{"HELLO", "", "  indented  ", std::string(79, 'x'), std::string("\xB3\xFF", 2)}) {
    const std::string record = EncodeTextRecord(line);
    ASSERT_EQ(record.size(), kMessageTextLength);
    EXPECT_FALSE(IsFreeTextRecord(record));
    EXPECT_EQ(DecodeTextRecord(record), line);
  }
}

TEST(MessageText, ALineStartingWithFFNeverMarksTheRecordFree) {
  const std::string record = EncodeTextRecord("\xFFTEXT");
  EXPECT_FALSE(IsFreeTextRecord(record));
  EXPECT_EQ(DecodeTextRecord(record), " TEXT");
}

TEST(MessageText, ARecordWithoutCRLosesOnlyItsTrailingSpaces) {
  EXPECT_EQ(DecodeTextRecord("WRITTEN ELSEWHERE" + std::string(63, ' ')), "WRITTEN ELSEWHERE");
  EXPECT_EQ(DecodeTextRecord(std::string(80, ' ')), "");
  EXPECT_EQ(DecodeTextRecord(""), std::string(80, '\0')) << "beyond the end: zero bytes, not free";
  EXPECT_FALSE(IsFreeTextRecord(""));
}

TEST(MessageText, RecordNumbersCountBlocksOfMaxLines) {
  EXPECT_EQ(TextRecordNumber(0, 1, 20), 1);
  EXPECT_EQ(TextRecordNumber(0, 20, 20), 20);
  EXPECT_EQ(TextRecordNumber(1, 1, 20), 21);
  // Blocks count from 0 but lines from 1, so this is 4 * 5 + 3 = 23.
  EXPECT_EQ(TextRecordNumber(4, 3, 5), 23);
  EXPECT_EQ(TextRecordNumber(32766, 99, 100), 3276699);
}

}  // namespace
}  // namespace formats

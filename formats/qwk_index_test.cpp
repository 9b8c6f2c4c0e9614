/*
 * Pins the five-byte index record to known bytes and checks that numbers survive encoding and
 * decoding. The expected strings carry an explicit length because they hold zero bytes, at which a
 * plain literal would end.
 */
#include "formats/qwk_index.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// 3 is 0.75 times 2 to the 2nd: the last byte is 0x80 + 2, and the mantissa's leading 1 is
// implied, so just its second bit shows, as 0x40 in the third byte.
TEST(QwkIndex, KnownMbfEncodings) {
  struct Case {
    std::uint32_t value;
    std::string bytes;
  } cases[] = {
      {0, std::string(4, '\0')},
      {1, std::string("\x00\x00\x00\x81", 4)},
      {2, std::string("\x00\x00\x00\x82", 4)},
      {3, std::string("\x00\x00\x40\x82", 4)},
      {10, std::string("\x00\x00\x20\x84", 4)},
      {100, std::string("\x00\x00\x48\x87", 4)},
      {65535, std::string("\x00\xFF\x7F\x90", 4)},
      {(1u << 24) - 1, std::string("\xFF\xFF\x7F\x98", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeMbfSingle(c.value), c.bytes) << c.value;
    EXPECT_EQ(DecodeMbfSingle(c.bytes), static_cast<double>(c.value)) << c.value;
  }
}

TEST(QwkIndex, DecodesSignAndFractions) {
  EXPECT_EQ(DecodeMbfSingle(std::string("\x00\x00\x80\x81", 4)), -1.0);
  EXPECT_EQ(DecodeMbfSingle(std::string("\x00\x00\x00\x80", 4)), 0.5);
  EXPECT_EQ(DecodeMbfSingle("\x81"), 0.0);  // cut short
}

// 70000 lies past 65536, so numbers wider than 16 bits are tried too.
TEST(QwkIndex, EveryBlockNumberReadsBack) {
  for (std::uint32_t record = 1; record < 70000; ++record) {
    ASSERT_EQ(DecodeMbfSingle(EncodeMbfSingle(record)), record);
  }
}

TEST(QwkIndex, RecordIsTheNumberAndTheConferenceByte) {
  EXPECT_EQ(EncodeQwkIndexRecord(2, 3), std::string("\x00\x00\x00\x82\x03", 5));
  EXPECT_EQ(EncodeQwkIndexRecord(3, 300).size(), kQwkIndexRecordLength);
  // 300 does not fit one byte; the record keeps 300 & 0xFF, which is 44.
  EXPECT_EQ(EncodeQwkIndexRecord(3, 300)[4], static_cast<char>(300 & 0xFF));
  EXPECT_EQ(QwkIndexName(0), "000.NDX");
  EXPECT_EQ(QwkIndexName(42), "042.NDX");
}

}  // namespace
}  // namespace formats

/*
 * Pins the byte-level rules that record layouts rest on: rounding and clamping, byte order,
 * padding, and what happens at and beyond a record's end. Expected values with zero bytes are
 * built with an explicit length, since a plain literal would end at the first one.
 */
#include "formats/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace formats {
namespace {

TEST(ToInt16, RoundsHalvesAwayFromZeroAndClampsAtTheEnds) {
  // The cases sit close to each limit: 32767.5 rounds to 32768 and is clamped to 32767, and
  // -32768.5 rounds to -32769 and is clamped to -32768.
  const struct {
    double value;
    std::int16_t stored;
  } cases[] = {
      {0, 0},         {2.4, 2},          {2.5, 3},           {-2.5, -3},
      {-2.4, -2},     {0.5, 1},          {-0.5, -1},         {32767, 32767},
      {32767.4, 32767}, {32767.5, 32767}, {32768, 32767},    {1e9, 32767},
      {-32768, -32768}, {-32768.5, -32768}, {-32769, -32768}, {-1e9, -32768},
      {std::numeric_limits<double>::infinity(), 32767},
      {-std::numeric_limits<double>::infinity(), -32768},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToInt16(c.value), c.stored) << c.value;
}

TEST(Int16Field, IsSignedLittleEndian) {
  std::string record(4, '\0');
  // Writing at offset 1 of four bytes shows that the neighbours on both sides stay zero.
  PutInt16(record, 1, -2);
  EXPECT_EQ(record, std::string("\x00\xFE\xFF\x00", 4));
  EXPECT_EQ(GetInt16(record, 1), -2);
  PutInt16(record, 0, 0x1234);
  EXPECT_EQ(record.substr(0, 2), "\x34\x12");
  // The low byte comes first: 00 80 is 0x8000, the lowest signed value.
  EXPECT_EQ(GetInt16(std::string("\x00\x80", 2), 0), -32768);
  EXPECT_EQ(GetInt16(std::string("\xFF\x7F", 2), 0), 32767);
}

TEST(Int16Field, MissingBytesReadAsZeroAndPutExtends) {
  EXPECT_EQ(GetInt16("", 0), 0);
  EXPECT_EQ(GetInt16(std::string("\x05", 1), 0), 5);
  EXPECT_EQ(GetInt16(std::string("\x05", 1), 10), 0);
  std::string record;
  // Offset 2 in an empty record grows it to four bytes, the first two being zeros.
  PutInt16(record, 2, 1);
  EXPECT_EQ(record, std::string("\x00\x00\x01\x00", 4));
}

TEST(TextField, CutToTheWidthOrFilledWithSpaces) {
  EXPECT_EQ(PadText("JOHN", 6), "JOHN  ");
  EXPECT_EQ(PadText("JOHNATHAN", 6), "JOHNAT");
  EXPECT_EQ(PadText("", 3), "   ");

  // The # bytes around the field would show a write that strays outside it.
  std::string record(8, '#');
  PutText(record, 2, 4, "AB");
  EXPECT_EQ(record, "##AB  ##");
  PutText(record, 2, 4, "ABCDEFG");
  EXPECT_EQ(record, "##ABCD##");
  EXPECT_EQ(GetText(record, 2, 4), "ABCD");
  // Two of the four bytes exist; the other two come back as zeros, not spaces.
  EXPECT_EQ(GetText(record, 6, 4), std::string("##\0\0", 4));
  EXPECT_EQ(GetText(record, 20, 2), std::string(2, '\0'));
}

TEST(ZeroFilled, FillsAShortRecordAndCutsALongOne) {
  EXPECT_EQ(ZeroFilled("AB", 4), std::string("AB\0\0", 4));
  EXPECT_EQ(ZeroFilled("", 3), std::string(3, '\0'));
  EXPECT_EQ(ZeroFilled("ABCDEF", 4), "ABCD");
}

}  // namespace
}  // namespace formats

/*
 * Checks that what the writers NumberLine and TextLine produce is what ItemReader takes in, item
 * by item. A table drives the reader over raw bytes first; later tests write a value, put another
 * item behind it and read both back. That second item matters as much as the first: if a value
 * took more or less than one item, everything after it in a file would shift.
 */
#include "formats/items.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace formats {
namespace {

using Item = std::variant<std::string, double>;  // text item or number item

// One row of the reader table. The description is only for people reading the table, as the test
// names are built from the row's index.
struct ReaderCase {
  const char* what;
  std::string bytes;
  // The type held by each item picks the method called: a string is read with ReadText, a double
  // with ReadNumber.
  std::vector<Item> items;  // read in this order
  bool atEndAfter;
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// Some rows follow from small steps. In "AB\n\rCD" the LF alone ends AB, so the next read stops at
// once on the CR and gives an empty item. "1E999" overflows with its first digit at decimal
// position 999 + 1 = 1000, which is positive, so it reads as DBL_MAX; "-1E-999" gives -998 and
// reads as a zero.
const ReaderCase kReaderCases[] = {
    {"plain text line", "HELLO\r\n", {std::string("HELLO")}, true},
    {"leading spaces skipped, inner and trailing kept", "   A B  \r\nC\r\n",
     {std::string("A B  "), std::string("C")}, true},
    {"only spaces are skipped before an item, not tabs", "\tA\r\n", {std::string("\tA")}, true},
    {"comma ends a text item", "AB,CD\r\n", {std::string("AB"), std::string("CD")}, true},
    {"lone LF ends an item", "AB\nCD\n", {std::string("AB"), std::string("CD")}, true},
    {"CR without LF ends an item", "AB\rCD", {std::string("AB"), std::string("CD")}, true},
    {"CR LF is one end, not an empty item", "AB\r\n\r\nCD\r\n",
     {std::string("AB"), std::string(""), std::string("CD")}, true},
    {"LF CR gives an empty item between", "AB\n\rCD", {std::string("AB"), std::string(""), std::string("CD")}, true},
    {"quoted text keeps commas and leading spaces", "\"  A, B\"\r\nC\r\n",
     {std::string("  A, B"), std::string("C")}, true},
    {"spaces and tabs after the closing quote are skipped", "\"X\" \t ,Y\r\n",
     {std::string("X"), std::string("Y")}, true},
    {"text after a closing quote is the next item", "\"X\"Y\r\n", {std::string("X"), std::string("Y")}, true},
    {"a quote inside an unquoted item is a character", "A\"B\r\n", {std::string("A\"B")}, true},
    {"an unquoted item keeps trailing tabs", "A\t\r\n", {std::string("A\t")}, true},
    {"unterminated quote runs to the end of the data", "\"AB,\r\nCD", {std::string("AB,\r\nCD")}, true},
    {"quoted item may span lines", "\"A\r\nB\"\r\nC", {std::string("A\r\nB"), std::string("C")}, true},
    {"unquoted text cut at 255, rest to the comma dropped", Repeat('x', 300) + ",NEXT\r\n",
     {Repeat('x', 255), std::string("NEXT")}, true},
    {"quoted text cut at 255, rest to the quote dropped", "\"" + Repeat('q', 300) + "\"\r\nNEXT",
     {Repeat('q', 255), std::string("NEXT")}, true},
    {"exactly 255 bytes kept whole", Repeat('y', 255) + "\r\n", {Repeat('y', 255)}, true},
    {"text at the end of the data is empty", "", {std::string("")}, true},
    {"spaces only are the end of the data", "   ", {std::string("")}, true},
    {"number in text form", " 5 \r\n", {5.0}, true},
    {"negative number", "-1 \r\n", {-1.0}, true},
    {"plus sign", "+7\r\n", {7.0}, true},
    {"fraction", " 2.5 \r\n", {2.5}, true},
    {"fraction without integer part", "-.25\r\n", {-0.25}, true},
    {"point without fraction", "5.\r\n", {5.0}, true},
    {"exponent with E", "1.5E3\r\n", {1500.0}, true},
    {"exponent with lower-case e and sign", "25e-1\r\n", {2.5}, true},
    {"exponent with D as old BASIC wrote it", "1D2\r\n", {100.0}, true},
    {"E without digits is no exponent", "7E\r\n", {7.0}, true},
    {"not a number gives 0", "ABC\r\n", {0.0}, true},
    {"a number item stops at the first non-digit", "12AB\r\n", {12.0}, true},
    {"a lone sign is no number", "-\r\n", {0.0}, true},
    {"number at the end of the data is 0", "", {0.0}, true},
    {"number without line end at the end of the data", " 42", {42.0}, true},
    {"a space ends a number item", "1 2\r\n", {1.0, 2.0}, true},
    {"comma ends a number item", "3,4\r\n", {3.0, 4.0}, true},
    {"tabs after a number are skipped", " 9 \t\r\nX\r\n", {9.0, std::string("X")}, true},
    {"number then text then number", " 1 \r\nNAME\r\n 2 \r\n", {1.0, std::string("NAME"), 2.0}, true},
    {"too large a number reads as the largest", "1E999\r\n", {DBL_MAX}, true},
    {"too small a number reads as 0", "-1E-999\r\n", {0.0}, true},
    {"more data after the items", "A\r\nB\r\n", {std::string("A")}, false},
    {"a blank line at the end is a further item", "A\r\n\r\n", {std::string("A")}, false},
};

class ItemReaderTable : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ItemReaderTable, ReadsItemsAsTheInputStatementDoes) {
  const ReaderCase& c = GetParam();
  ItemReader reader(c.bytes);
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    if (const auto* text = std::get_if<std::string>(&c.items[i])) {
      EXPECT_EQ(reader.ReadText(), *text);
    } else {
      // This comparison takes -0.0 and 0.0 as equal, which the "-1E-999" row needs, because the
      // reader keeps the sign of a vanished number.
      EXPECT_DOUBLE_EQ(reader.ReadNumber(), std::get<double>(c.items[i]));
    }
  }
  // AtEnd looks past spaces only. A CR LF still unread counts as a further, empty item, so
  // "A\r\n\r\n" is not at its end after A.
  EXPECT_EQ(reader.AtEnd(), c.atEndAfter);
  // An unterminated quote is the risky case: its end is taken as the end of the data, and stepping
  // over the missing quote must not go one beyond.
  EXPECT_LE(reader.Position(), c.bytes.size());
}

// Names are made from the index because the descriptions hold spaces and commas, which GoogleTest
// does not accept in test names.
INSTANTIATE_TEST_SUITE_P(Cases, ItemReaderTable, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Callers may go on reading a file that is too short: they get "" and 0, and the position stays at
// 1, the size of the data.
TEST(ItemReader, ReadingPastTheEndStaysAtTheEnd) {
  ItemReader reader("X");
  EXPECT_EQ(reader.ReadText(), "X");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadText(), "");
  EXPECT_EQ(reader.ReadNumber(), 0.0);
  EXPECT_EQ(reader.Position(), 1u);
}

// Only spaces are skipped in front, so "\t5" is 0 while " 12" is 12. In "1.5E2x" the exponent ends
// at the x, giving 150.
TEST(LeadingNumber, IsTheNumberAtTheStartOfAReply) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"2X", 2},  {"X", 0},      {" 12", 12},  {"-3", -3},  {"", 0},
               {"  ", 0},  {"1.5E2x", 150}, {"0", 0},   {"\t5", 0},  {"LIST", 0},
               {"+.5", 0.5}, {"3 4", 3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// The sign position is a minus only for values below zero. -0.0 is not below zero and its digits
// are taken from the absolute value, so it is written like 0.
TEST(NumberForms, WholeValuesHaveSignPositionDigitsAndOneSpace) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{5, " 5 "},        {-1, "-1 "},     {0, " 0 "}, {-0.0, " 0 "},
               {2400, " 2400 "}, {32767, " 32767 "}, {-32768, "-32768 "},
               {1e20, " 100000000000000000000 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text);
    EXPECT_EQ(NumberDisplay(c.value), std::string(c.text).substr(0, std::string(c.text).size() - 1));
    EXPECT_EQ(NumberLine(c.value), std::string(c.text) + "\r\n");
  }
  EXPECT_EQ(NumberLine(5), std::string("\x20\x35\x20\x0D\x0A"));
}

// 1/3 needs 16 digits to read back as the same double, and no more are written.
TEST(NumberForms, FractionsUseTheShortestDigitsThatReadBack) {
  EXPECT_EQ(NumberText(2.5), " 2.5 ");
  EXPECT_EQ(NumberText(0.1), " 0.1 ");
  EXPECT_EQ(NumberText(-0.75), "-0.75 ");
  EXPECT_EQ(NumberDisplay(1.0 / 3), " 0.3333333333333333");
  EXPECT_EQ(NumberText(std::nan("")), " 0 ");
}

TEST(NumberForms, EveryValueReadsBackAsItself) {
  // The list includes both ends of the double range: DBL_MAX, written out in 309 digits, and
  // 5e-324, the smallest value above zero. 9007199254740993 has no double of its own and is
  // already rounded when the test starts.
  const double values[] = {2.5,      0.1,     1.0 / 3, -2.0 / 7, 1e-3,    123456.789, 1e-8,
                           -4.5e-12, 1e300,   -1e300,  DBL_MAX,  DBL_MIN, 5e-324,     0.30000000000000004,
                           9007199254740993.0, 65535.5};
  for (double value : values) {
    ItemReader reader(NumberLine(value));
    // Compared exactly, not within a tolerance, since a file rewritten many times must not drift.
    EXPECT_EQ(reader.ReadNumber(), value) << NumberText(value);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(LeadingNumber(NumberDisplay(value)), value);
  }
  // The switch to an exponent lies at 1e-7 and applies to small fractions only; 1e300 is written
  // out in full.
  EXPECT_EQ(NumberText(1e-8).find_first_of("Ee") != std::string::npos, true);
  EXPECT_EQ(NumberText(1e300).find_first_of("Ee"), std::string::npos);
}

TEST(TextLine, PlainValuesAreWrittenAsTheyAre) {
  EXPECT_EQ(TextLine("MASTER BULLETIN"), "MASTER BULLETIN\r\n");
  EXPECT_EQ(TextLine(""), "\r\n");
  EXPECT_EQ(TextLine("C:\\BBS"), "C:\\BBS\r\n");
  EXPECT_EQ(TextLine("A\"B"), "A\"B\r\n");
}

TEST(TextLine, ValuesThatWouldBeCutAreQuoted) {
  EXPECT_EQ(TextLine("ATH0,ATS0=1"), "\"ATH0,ATS0=1\"\r\n");
  EXPECT_EQ(TextLine("  LEADING"), "\"  LEADING\"\r\n");
}

// Every value of this list must come back unchanged and leave the next
// item in place.
TEST(TextLine, StorableValuesReadBackWholeAndKeepTheNextItem) {
  // " " and "  two leading" are stored in quotes because the reader would skip their spaces, while
  // a leading tab or trailing spaces survive unquoted. 255 bytes is the longest value kept whole.
  const std::string values[] = {"PLAIN",  "SMITH, JOHN", "  two leading",  " ",   "",
                                "trail  ", "a,b,c",       std::string(255, 'z'), "x\"y",
                                "\tTAB",  ",",           "\xB3\xC4 box"};
  for (const std::string& value : values) {
    ASSERT_TRUE(StorableAsTextItem(value)) << value;
    // The 7 shows that the text took its whole line: had "a,b,c" been written without quotes,
    // ReadNumber would meet the b and give 0.
    ItemReader reader(TextLine(value) + NumberLine(7));
    EXPECT_EQ(reader.ReadText(), value);
    EXPECT_EQ(reader.ReadNumber(), 7.0) << value;
    EXPECT_TRUE(reader.AtEnd());
  }
}

TEST(TextLine, UnstorableValuesStillTakeExactlyOneItem) {
  const struct {
    std::string value;
    // What the reader returns after TextLine has altered the value. " LEAD \"Q\"" has no comma and
    // its first non-blank is L, so it is written plain and loses its leading space. "  \"X\""
    // starts with a quote after its blanks, so it is quoted, keeping the blanks but turning its
    // quotes into apostrophes.
    std::string readBack;
  } cases[] = {
      {"TWO\r\nLINES", "TWO  LINES"},
      {"LF\nONLY", "LF ONLY"},
      {"SAY \"HI\", YOU", "SAY 'HI', YOU"},
      {"\"QUOTED\" TITLE", "'QUOTED' TITLE"},
      {"\"UNCLOSED", "'UNCLOSED"},
      {"  \"X\"", "  'X'"},
      {" LEAD \"Q\"", "LEAD \"Q\""},
      {std::string(300, 'L'), std::string(255, 'L')},
      {std::string(300, 'M') + "\"", std::string(255, 'M')},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(StorableAsTextItem(c.value)) << c.value;
    const std::string line = TextLine(c.value);
    // The first line break must be the closing CR LF, two bytes from the end.
    ASSERT_EQ(line.find_first_of("\r\n"), line.size() - 2) << "one line only: " << line;
    ItemReader reader(line + "NEXT\r\n");
    EXPECT_EQ(reader.ReadText(), c.readBack);
    EXPECT_EQ(reader.ReadText(), "NEXT");
    EXPECT_TRUE(reader.AtEnd());
  }
}

}  // namespace
}  // namespace formats

/*
 * Checks that the board's settings survive being written as twelve text lines and read back, in
 * both of their forms: counts kept as typed, fractions included, and counts rounded to 32-bit
 * whole numbers. A sample config goes through the serializer, and the bytes are compared directly,
 * parsed again, or cut short first. Hand-typed lines cover what the serializer would not write
 * itself, such as damaged numbers, exponents and values too large for 32 bits.
 */
#include "formats/board_config.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "formats/items.h"

namespace formats {
namespace {

// The four directories differ, so two swapped path lines would show. NEXTMSG and CNUM are both 1,
// so a test that has to tell them apart changes one first.
BoardConfig SampleConfig() {
  BoardConfig config;
  config.NCONF = 2;
  config.MAXLINES = 20;
  config.MAXMSGS = 100;
  config.NEWSEC = 10;
  config.MAXUSERS = 50;
  config.MAXTIME = 30;
  config.DLDIR = "C:\\BBS\\DL";
  config.ULDIR = "C:\\BBS\\UL";
  config.DATADIR = "C:\\BBS";
  config.ANSIDIR = "C:\\BBS\\ANSI";
  config.NEXTMSG = 1;
  config.CNUM = 1;
  return config;
}

// BoardConfigOf has no operator==, so a new field has to be added here as well. EXPECT rather than
// ASSERT lets one run report each field that differs.
void ExpectSame(const BoardConfig& a, const BoardConfig& b) {
  EXPECT_EQ(a.NCONF, b.NCONF);
  EXPECT_EQ(a.MAXLINES, b.MAXLINES);
  EXPECT_EQ(a.MAXMSGS, b.MAXMSGS);
  EXPECT_EQ(a.NEWSEC, b.NEWSEC);
  EXPECT_EQ(a.MAXUSERS, b.MAXUSERS);
  EXPECT_EQ(a.MAXTIME, b.MAXTIME);
  EXPECT_EQ(a.DLDIR, b.DLDIR);
  EXPECT_EQ(a.ULDIR, b.ULDIR);
  EXPECT_EQ(a.DATADIR, b.DATADIR);
  EXPECT_EQ(a.ANSIDIR, b.ANSIDIR);
  EXPECT_EQ(a.NEXTMSG, b.NEXTMSG);
  EXPECT_EQ(a.CNUM, b.CNUM);
}

TEST(BoardConfig, SetupWritesTwelveLinesInTableOrder) {
  // A number that is not negative has a blank in place of the sign and another blank after it; a
  // directory is written bare.
  EXPECT_EQ(SerializeBoardConfig(SampleConfig()),
            " 2 \r\n 20 \r\n 100 \r\n 10 \r\n 50 \r\n 30 \r\n"
            "C:\\BBS\\DL\r\nC:\\BBS\\UL\r\nC:\\BBS\r\nC:\\BBS\\ANSI\r\n"
            " 1 \r\n 1 \r\n");
}

TEST(BoardConfig, ReadsBackWhatWasWritten) {
  BoardConfig config = SampleConfig();
  // 2.5 is exact in binary, so the comparison with EXPECT_EQ needs no tolerance.
  config.MAXTIME = 2.5;
  config.CNUM = 32767;
  config.DATADIR = "D:\\MY BBS, DATA";  // a comma no longer cuts the path
  // The leading blank has to come back too: directory lines are not trimmed.
  config.ANSIDIR = " C:\\ANSI";
  int found = 0;
  ExpectSame(ParseBoardConfig(SerializeBoardConfig(config), &found), config);
  EXPECT_EQ(found, kBoardConfigLines);
}

TEST(BoardConfig, CallerNumberLineAfterTheFirstCall) {
  BoardConfig config = ParseBoardConfig(SerializeBoardConfig(SampleConfig()));
  config.CNUM += 1;
  const std::string bytes = SerializeBoardConfig(config);
  // CNUM is the last line, and " 2 " with CR LF is five bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 5), " 2 \r\n");
}

TEST(BoardConfig, AShortFileLeavesTheRestZeroOrEmptyAndSaysHowMuchWasFound) {
  // Starts at a value no parse reports, so a count that was not stored would be noticed.
  int found = -1;
  BoardConfig config = ParseBoardConfig(" 3 \r\n 15 \r\n", &found);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(config.NCONF, 3);
  EXPECT_EQ(config.MAXLINES, 15);
  EXPECT_EQ(config.MAXMSGS, 0);
  EXPECT_EQ(config.DLDIR, "");
  EXPECT_EQ(config.CNUM, 0);

  config = ParseBoardConfig("", &found);
  EXPECT_EQ(found, 0);
  ExpectSame(config, BoardConfig{});

  const std::string full = SerializeBoardConfig(SampleConfig());
  // Searching with the CR LF skips "C:\BBS\DL", which begins the same way. The 8 is six characters
  // of path plus CR LF, so the cut falls right after the ninth line: six numbers and three
  // directories.
  const std::string upToDatadir = full.substr(0, full.find("C:\\BBS\r\n") + 8);
  config = ParseBoardConfig(upToDatadir, &found);
  EXPECT_EQ(found, 9);
  EXPECT_EQ(config.DATADIR, "C:\\BBS");
  EXPECT_EQ(config.ANSIDIR, "");
  EXPECT_EQ(config.NEXTMSG, 0);
}

TEST(BoardConfig, DamagedNumbersReadAsZero) {
  int found = 0;
  const BoardConfig config =
      ParseBoardConfig("TWO\r\n 20 \r\n\r\n 10\r\n", &found);
  // The blank third line counts as an item. It leaves MAXMSGS at 0 and keeps 10 in NEWSEC instead
  // of moving it up a place.
  EXPECT_EQ(found, 4);
  EXPECT_EQ(config.NCONF, 0);
  EXPECT_EQ(config.MAXLINES, 20);
  EXPECT_EQ(config.MAXMSGS, 0);
  EXPECT_EQ(config.NEWSEC, 10);
}

// The board's reading: the counts and counters as typed, rounded to whole
// numbers held to 32 bits; the time limit as typed.
TEST(BoardConfig, TheBoardsSettingsAreTheTypedCountsRoundedAndTheTimeLimitAsTyped) {
  struct Case {
    const char* typed;
    std::int32_t whole;
  };
  // Halves go away from zero (2.5 to 3, -1.5 to -2). 32767.5 becomes 32768, so there is no 16-bit
  // limit, and 1E10 stops at the largest 32-bit value. A D works as an exponent letter like E: 1D3
  // is 1000.
  const Case cases[] = {
      {" 2.5 ", 3},         {" 2.4999 ", 2},     {"-1.5 ", -2},          {"-0.4 ", 0},
      {" 19.4 ", 19},       {" 32767.5 ", 32768}, {" 65536 ", 65536},    {" 1E5 ", 100000},
      {" 70000.6 ", 70001}, {" 1D3 ", 1000},      {" 1E10 ", 2147483647}, {"-1E10 ", -2147483648},
      {"TWO", 0},           {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string line = std::string(c.typed) + "\r\n";
    // The typed text fills the seven whole-number places: five before the time limit and two after
    // the directories.
    const std::string bytes = line + line + line + line + line + " 2.75 \r\n" +
                              "C:\\BBS\\DL\r\nC:\\BBS\\UL\r\nC:\\BBS\r\nC:\\BBS\\ANSI\r\n" + line + line;
    const BoardSettings settings = ParseBoardSettings(bytes);
    for (const std::int32_t value : {settings.NCONF, settings.MAXLINES, settings.MAXMSGS, settings.NEWSEC,
                                     settings.MAXUSERS, settings.NEXTMSG, settings.CNUM}) {
      EXPECT_EQ(value, c.whole);
    }
    EXPECT_EQ(settings.MAXTIME, 2.75);
    EXPECT_EQ(settings.DLDIR, "C:\\BBS\\DL");
    EXPECT_EQ(settings.ANSIDIR, "C:\\BBS\\ANSI");
    // The counts as typed are what bbscheck judges.
    EXPECT_EQ(ParseBoardConfig(bytes).NCONF, LeadingNumber(c.typed));
  }
}

TEST(BoardConfig, TheBoardWritesTheWholeNumbersItWorksWith) {
  // The quotes around the third directory are ordinary characters of the line and have to come out
  // again unchanged.
  const BoardSettings settings = ParseBoardSettings(
      " 2.5 \r\n 19.4 \r\n 1E5 \r\n-1.5 \r\n 70000.6 \r\n 2.25 \r\n"
      "C:\\BBS\\DL\r\nC:\\BBS\\UL\r\n\"D:\\MY BBS, DATA\"\r\nC:\\BBS\\ANSI\r\n 40000 \r\n 65535.5 \r\n");
  EXPECT_EQ(SerializeBoardConfig(settings),
            " 3 \r\n 19 \r\n 100000 \r\n-2 \r\n 70001 \r\n 2.25 \r\n"
            "C:\\BBS\\DL\r\nC:\\BBS\\UL\r\n\"D:\\MY BBS, DATA\"\r\nC:\\BBS\\ANSI\r\n 40000 \r\n 65536 \r\n");
  // Written and read again, the settings stay as they are.
  const std::string written = SerializeBoardConfig(settings);
  // The first reading did the rounding, so a second finds whole numbers only and changes nothing.
  EXPECT_EQ(SerializeBoardConfig(ParseBoardSettings(written)), written);
}

}  // namespace
}  // namespace formats

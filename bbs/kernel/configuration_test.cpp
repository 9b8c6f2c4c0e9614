/*
 * Runs configuration text through ReadBoardConfig and WriteConfig in a temporary site and checks
 * the rewritten bytes and the values in SITE. One test walks a table of typed and expected files,
 * one looks at the fields between reading and writing, and one reads with no file present.
 */
#include "bbs/kernel/configuration.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bbs/kernel/startup.h"
#include "tests/doubles/temporary_site.h"

namespace bbs {
namespace {

// KORVOCFG.DAT as a sysop may have typed it, its data directory the site's.
std::string TypedConfig(const std::string& dataDir, const std::string& numbers, const std::string& counters) {
  return numbers + "C:\\FILES\r\nC:\\UPLOAD\r\n" + dataDir + "\r\nC:\\ANSI\r\n" + counters;
}

struct WriteBackCase {
  const char* name;
  const char* numbers;   // lines 1 to 6 as typed
  const char* counters;  // lines 11 and 12 as typed
  bool raiseCallerNumber;
  // The directories are expected back unchanged, so a case gives only its numbers and counters.
  const char* numbersWritten;
  const char* countersWritten;
};

// The board works with the counts rounded to whole numbers, and its first
// write stores them so; the time limit keeps its fraction.
const WriteBackCase kWriteBackCases[] = {
    {"fractions and values past 16 bits",
     " 2.5 \r\n 19.4 \r\n 1E5 \r\n-1.5 \r\n 70000.6 \r\n 2.25 \r\n", " 40000 \r\n 65535.5 \r\n", true,
     " 3 \r\n 19 \r\n 100000 \r\n-2 \r\n 70001 \r\n 2.25 \r\n", " 40000 \r\n 65537 \r\n"},
    {"values past the whole numbers the board holds",
     " 1E10 \r\n-1E10 \r\n 2 \r\n 10 \r\n 20 \r\n 1E10 \r\n", " 3E9 \r\n 12 \r\n", false,
     " 2147483647 \r\n-2147483648 \r\n 2 \r\n 10 \r\n 20 \r\n 10000000000 \r\n", " 2147483647 \r\n 12 \r\n"},
    {"damaged numbers",
     "TWO\r\n 20 \r\n\r\n 10\r\n 5 \r\n 30 \r\n", "X\r\n 7 \r\n", true,
     " 0 \r\n 20 \r\n 0 \r\n 10 \r\n 5 \r\n 30 \r\n", " 0 \r\n 8 \r\n"},
};

// Halves round away from zero: 2.5 becomes 3 and -1.5 becomes -2. Values too large stop at the
// 32-bit limits, so 1E10 is written as 2147483647, except in the time limit, which is a double.
// Text that is no number counts as 0.
TEST(Configuration, TheFirstWriteStoresTheWholeNumbersTheBoardWorksWith) {
  for (const WriteBackCase& c : kWriteBackCases) {
    SCOPED_TRACE(c.name);
    doubles::TemporarySite site;
    InitGlobals();
    const std::string dataDir = site.Directory().string();
    site.Write("KORVOCFG.DAT", TypedConfig(dataDir, c.numbers, c.counters));
    ReadBoardConfig();
    WriteConfig(c.raiseCallerNumber);
    EXPECT_EQ(site.Read("KORVOCFG.DAT"), TypedConfig(dataDir, c.numbersWritten, c.countersWritten));
  }
}

TEST(Configuration, TheBoardReadsWhatItWorksWith) {
  doubles::TemporarySite site;
  InitGlobals();
  site.Write("KORVOCFG.DAT",
             TypedConfig(site.Directory().string(), " 2.5 \r\n 19.4 \r\n 1E5 \r\n-1.5 \r\n 70000.6 \r\n 2.25 \r\n",
                         " 40000 \r\n 65535.5 \r\n"));
  ReadBoardConfig();
  EXPECT_EQ(SITE.NCONF, 3);
  EXPECT_EQ(SITE.MAXLINES, 19);
  EXPECT_EQ(SITE.MAXMSGS, 100000);
  EXPECT_EQ(SITE.NEWSEC, -2);
  EXPECT_EQ(SITE.MAXUSERS, 70001);
  // 2.25 is exact in binary, so plain equality holds for this double.
  EXPECT_EQ(SITE.MAXTIME, 2.25);
  EXPECT_EQ(SITE.DLDIR, "C:\\FILES");
  EXPECT_EQ(SITE.ULDIR, "C:\\UPLOAD");
  EXPECT_EQ(SITE.DATADIR, site.Directory().string());
  EXPECT_EQ(SITE.ANSIDIR, "C:\\ANSI");
  EXPECT_EQ(SITE.NEXTMSG, 40000);
  // 65535.5 rounds up to 65536, and the raise below makes it 65537.
  EXPECT_EQ(SITE.CNUM, 65536);
  // What the board changes is what it writes.
  SITE.NEXTMSG = 41000;
  WriteConfig(true);
  EXPECT_EQ(SITE.CNUM, 65537);
  EXPECT_EQ(site.Read("KORVOCFG.DAT"),
            TypedConfig(site.Directory().string(), " 3 \r\n 19 \r\n 100000 \r\n-2 \r\n 70001 \r\n 2.25 \r\n",
                        " 41000 \r\n 65537 \r\n"));
}

TEST(Configuration, AMissingFileReadsAsZerosAndEmptyTexts) {
  doubles::TemporarySite site;
  InitGlobals();
  // Old values go in first, so the zeros below show that the read replaces them.
  SITE.NCONF = 9;
  SITE.DATADIR = "C:\\OLD";
  std::remove((site.Directory() / "KORVOCFG.DAT").c_str());
  ReadBoardConfig();
  EXPECT_EQ(SITE.NCONF, 0);
  EXPECT_EQ(SITE.MAXTIME, 0);
  EXPECT_EQ(SITE.DATADIR, "");
  EXPECT_EQ(SITE.CNUM, 0);
}

}  // namespace
}  // namespace bbs

/*
 * Checks the three drop files made from one sample call. Their text is either compared whole or
 * split at CR LF, so that a value can be checked by its line number. Variants of the sample cover
 * a local session and fields that hold control bytes, where the number of lines must stay the same
 * because a door finds values by position.
 */
#include "formats/drop_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace formats {
namespace {

// The three-word user name shows where names are split. 2475 seconds are 41 minutes and 15
// seconds, in keeping with the 41 minutes left.
DoorCall ACall() {
  DoorCall call;
  call.port = 2;
  call.speed = 2400;
  call.boardName = "THE CELLAR";
  call.sysopName = "ANNA SYSOP";
  call.userName = "JOHN VAN DOE";
  call.phone = "123-456-7890";
  call.level = 2000;
  call.record = 7;
  call.minutesLeft = 41;
  call.secondsLeft = 2475;
  call.ansi = true;
  call.expert = true;
  call.lastDate = "10-28-1990";
  call.lastTime = "21:05:09";
  call.logonTime = "09:15:00";
  call.dataDirectory = "/srv/bbs";
  return call;
}

// The lines of a CR LF text; fails on a bare LF or a missing last line end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    // EXPECT does not end the function, so the break below is needed: npos + 2 would wrap to 1 and
    // the loop would start over.
    EXPECT_NE(end, std::string::npos) << "no CR LF after line " << lines.size() + 1;
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    // Only the pair CR LF ends a line, so a bare LF would still be inside it.
    EXPECT_EQ(lines.back().find('\n'), std::string::npos);
    at = end + 2;
  }
  return lines;
}

TEST(DropFilesTest, DoorSysHasItsFiftyTwoLinesInPlace) {
  const std::vector<std::string> lines = Lines(DoorSys(ACall()));
  // ASSERT, because the lines are indexed below and a short list would be read past its end.
  ASSERT_EQ(lines.size(), 52u);
  // Numbered from 1, hence the number - 1 below. The date 10-28-1990 is expected as 10/28/90, and
  // the times lose their seconds.
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "COM2:"}, {2, "2400"}, {4, "1"}, {10, "JOHN VAN DOE"}, {12, "123-456-7890"},
      {14, ""}, {15, "2000"}, {17, "10/28/90"}, {18, "2475"}, {19, "41"}, {20, "GR"},
      {22, "Y"}, {26, "7"}, {35, "ANNA SYSOP"}, {36, "JOHN VAN DOE"}, {44, "09:15"},
      {45, "21:05"},
  };
  for (const auto& [number, value] : expected) EXPECT_EQ(lines[number - 1], value) << number;
}

TEST(DropFilesTest, DorinfoSplitsTheNamesAndCarriesThePortSettings) {
  // Names split at the first blank, so "JOHN VAN DOE" gives JOHN and VAN DOE.
  EXPECT_EQ(DorinfoDef(ACall()),
            "THE CELLAR\r\nANNA\r\nSYSOP\r\nCOM2\r\n2400 BAUD,N,8,1\r\n0\r\nJOHN\r\nVAN DOE\r\n"
            "\r\n1\r\n2000\r\n41\r\n0\r\n");
}

TEST(DropFilesTest, Door32NamesTheTerminalLine) {
  EXPECT_EQ(Door32Sys(ACall()),
            "1\r\n0\r\n2400\r\nTHE CELLAR\r\n7\r\nJOHN VAN DOE\r\nJOHN VAN DOE\r\n2000\r\n41\r\n"
            "1\r\n1\r\n");
}

TEST(DropFilesTest, ALocalSessionWithoutColourOrAPreviousCall) {
  DoorCall call = ACall();
  call.port = 0;
  call.speed = 0;
  call.ansi = false;
  call.expert = false;
  // Without a last call the date's line is empty but still there, so the later lines keep their
  // places.
  call.lastDate = "";
  // A name without a blank is all first name; the last-name line stays empty.
  call.userName = "SYSOP";
  const std::vector<std::string> door = Lines(DoorSys(call));
  ASSERT_EQ(door.size(), 52u);
  EXPECT_EQ(door[0], "COM0:");
  EXPECT_EQ(door[16], "");
  EXPECT_EQ(door[19], "NG");
  EXPECT_EQ(door[21], "N");
  const std::vector<std::string> dorinfo = Lines(DorinfoDef(call));
  ASSERT_EQ(dorinfo.size(), 13u);
  EXPECT_EQ(dorinfo[3], "COM0");
  EXPECT_EQ(dorinfo[6], "SYSOP");
  EXPECT_EQ(dorinfo[7], "");
  EXPECT_EQ(dorinfo[9], "0");
  EXPECT_EQ(Lines(Door32Sys(call))[0], "0");
}

TEST(DropFilesTest, EveryStoredTextStaysOneLineOfPrintableCharacters) {
  // What an old or hand-edited record or setting may hold.
  const std::string forged = "555\r\n1234\x1b[2J\x1a\n\x07\x82";
  // Pointers to members let one loop put the same text into each field in turn. lastDate is not
  // among them: a text that is not 10 characters long becomes an empty line there.
  std::string DoorCall::*const texts[] = {&DoorCall::boardName, &DoorCall::sysopName,
                                          &DoorCall::userName,  &DoorCall::phone,
                                          &DoorCall::lastTime,  &DoorCall::logonTime,
                                          &DoorCall::dataDirectory};
  for (std::string DoorCall::*text : texts) {
    DoorCall call = ACall();
    call.*text = forged;
    const std::string door = DoorSys(call);
    const std::string dorinfo = DorinfoDef(call);
    const std::string door32 = Door32Sys(call);
    // A CR LF let through from the field would add a line and raise the count.
    EXPECT_EQ(Lines(door).size(), 52u);
    EXPECT_EQ(Lines(dorinfo).size(), 13u);
    EXPECT_EQ(Lines(door32).size(), 11u);
    for (const std::string* file : {&door, &dorinfo, &door32}) {
      EXPECT_EQ(file->find('\x1b'), std::string::npos);
      EXPECT_EQ(file->find('\x1a'), std::string::npos);
      EXPECT_EQ(file->find('\x07'), std::string::npos);
    }
  }
  DoorCall call = ACall();
  call.phone = forged;
  // CR, LF and Ctrl-Z become spaces, other control bytes go; CP437 stays.
  EXPECT_EQ(Lines(DoorSys(call))[11], "555  1234[2J  \x82");
}

}  // namespace
}  // namespace formats

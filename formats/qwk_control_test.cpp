/*
 * Compares whole texts for the three files written, so a missing line, a changed order or a lost
 * CR LF fails the test. The reading side gets one text that mixes good, foreign and malformed
 * lines, and both the changes and the reported line numbers are checked.
 */
#include "formats/qwk_control.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(QwkControl, ControlDatHasItsElevenLinesTheConferencesAndTheScreens) {
  QwkControl control;
  control.boardName = "Korvo's Den";
  control.place = "Tampere, Finland";
  control.phone = "358-3-555-0100";
  control.sysopName = "Sam Sysop";
  control.bbsId = "KORVOSDE";
  control.date = "01-04-2027";
  control.time = "12:30:05";
  control.userName = "Jane Caller";
  control.messageCount = 17;
  // The numbers skip 2 on purpose: the count line must say 2, three conferences minus one, and not
  // 3, the highest number. The byte 0x82 has to pass through unchanged.
  control.conferences = {{0, "Private Mail"}, {1, "General"}, {3, "Retro \x82"}};
  control.welcomeFile = "WELCOME";
  control.newsFile = "NEWS";
  control.goodbyeFile = "GOODBYE";
  EXPECT_EQ(WriteQwkControl(control),
            "Korvo's Den\r\n"
            "Tampere, Finland\r\n"
            "358-3-555-0100\r\n"
            "Sam Sysop, Sysop\r\n"
            "0,KORVOSDE\r\n"
            "01-04-2027,12:30:05\r\n"
            "JANE CALLER\r\n"
            "\r\n"
            "0\r\n"
            "17\r\n"
            "2\r\n"
            "0\r\nPrivate Mail\r\n"
            "1\r\nGeneral\r\n"
            "3\r\nRetro \x82\r\n"
            "WELCOME\r\nNEWS\r\nGOODBYE\r\n");
}

TEST(QwkControl, DoorIdNamesTheControlMessagesItTakes) {
  QwkDoorId door{"KORVO", "1.0", "Korvo BBS", "KORVOSDE", true, true};
  EXPECT_EQ(WriteQwkDoorId(door),
            "DOOR = KORVO\r\nVERSION = 1.0\r\nSYSTEM = Korvo BBS\r\nCONTROLNAME = KORVOSDE\r\n"
            "CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\nMIXEDCASE = YES\r\n");
  // Without add and drop both CONTROLTYPE lines go, while CONTROLNAME stays.
  door.addDrop = false;
  door.mixedCase = false;
  EXPECT_EQ(WriteQwkDoorId(door),
            "DOOR = KORVO\r\nVERSION = 1.0\r\nSYSTEM = Korvo BBS\r\nCONTROLNAME = KORVOSDE\r\nMIXEDCASE = NO\r\n");
}

TEST(QwkControl, ToReaderFlagsEveryConference) {
  // The members run selected, private, public, forced, echo after the number. The third area has
  // none set and must show "-".
  EXPECT_EQ(WriteQwkToReader({{0, true, true, false, true, false},
                              {1, true, false, true, false, true},
                              {2, false, false, false, false, false}},
                             "Jane"),
            "AREA 0 aPF\r\nAREA 1 aOE\r\nAREA 2 -\r\nALIAS Jane\r\n");
  // No areas and no alias give an empty text, without a stray line end.
  EXPECT_EQ(WriteQwkToReader({}), "");
}

TEST(QwkControl, ToDoorGivesTheAddsAndDropsInOrder) {
  std::vector<int> problems;
  // "area" in lower case is accepted, RESET is skipped in silence, and the last line has no line
  // end but still counts.
  const std::vector<QwkAreaChange> changes =
      ReadQwkToDoor("AREA 1 a\r\nAREA 12 D\r\nRESET\r\narea 3 p\r\nAREA x a\r\nAREA 4\r\nAREA 5 Z\r\nAREA 70000 a\r\n"
                    "AREA 6 g",
                    &problems);
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0].conference, 1);
  EXPECT_TRUE(changes[0].add);
  EXPECT_EQ(changes[1].conference, 12);
  EXPECT_FALSE(changes[1].add);
  EXPECT_EQ(changes[2].conference, 3);
  EXPECT_TRUE(changes[2].add);
  EXPECT_EQ(changes[3].conference, 6);
  // In turn: no number, no mode letter, an unknown letter, and a number past 65,535.
  EXPECT_EQ(problems, (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
}  // namespace formats

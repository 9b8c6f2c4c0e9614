/*
 * Checks that FTN message text splits into its parts, joins back to the same parts, and that the
 * helpers for kludge values, origin lines and net/node lists keep their limits. The splitting test
 * takes one echomail sample and reads kludge values and an address from the result. The joining
 * test starts from a filled struct, compares the exact bytes, then splits them again.
 */
#include "formats/ftn_message_text.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// The literal is broken after \x01 before CHRS because a hex escape takes in as many hex digits as
// follow, and C is one; M, R and P are not, so the other kludges need no break.
const std::string kEcho =
    "AREA:FSX_GEN\r"
    "\x01MSGID: 21:2/100 5f3a01bc\r"
    "\x01REPLY: 21:1/100.5 0000002a\r"
    "\x01" "CHRS: UTF-8 4\r"
    "Hello all,\r\n"
    "\r"
    "a line\nand one ended by LF\r"
    "\r"
    "--- Mystic BBS\r"
    " * Origin: Somewhere (21:2/100)\r"
    "SEEN-BY: 1/100 2/100 200\r"
    "SEEN-BY: 3/1\r"
    "\x01PATH: 2/100 1/100\r";

TEST(FtnMessageText, SplitsAreaKludgesTextSeenByAndPath) {
  const FtnMessageText text = SplitFtnMessageText(kEcho);
  EXPECT_EQ(text.area, "FSX_GEN");
  EXPECT_EQ(text.kludges,
            (std::vector<std::string>{"MSGID: 21:2/100 5f3a01bc", "REPLY: 21:1/100.5 0000002a", "CHRS: UTF-8 4"}));
  // CR LF after "Hello all," ends one line, so the single empty entry behind it comes from the
  // lone CR that follows.
  EXPECT_EQ(text.lines, (std::vector<std::string>{"Hello all,", "", "a line", "and one ended by LF", "",
                                                  "--- Mystic BBS", " * Origin: Somewhere (21:2/100)"}));
  EXPECT_EQ(text.seenBy, (std::vector<std::string>{"1/100 2/100 200", "3/1"}));
  EXPECT_EQ(text.path, (std::vector<std::string>{"2/100 1/100"}));
  EXPECT_EQ(FtnKludgeValue(text, "msgid"), "21:2/100 5f3a01bc");
  EXPECT_EQ(FtnKludgeValue(text, "CHRS"), "UTF-8 4");
  EXPECT_EQ(FtnKludgeValue(text, "MSG"), std::nullopt);  // a name is matched whole
  EXPECT_EQ(FtnKludgeValue(text, "PID"), std::nullopt);
  EXPECT_EQ(FtnMsgIdAddress(*FtnKludgeValue(text, "REPLY")), (FtnAddress{21, 1, 100, 5}));
  EXPECT_EQ(FtnMsgIdAddress("<abc@example.org> 1234"), std::nullopt);
}

TEST(FtnMessageText, NetmailHasNoAreaAndAnAreaLineLaterIsText) {
  // INTL and FMPT have no colon, so the name ends at the space. FMPT comes after the text has
  // begun and still counts as a kludge, while AREA there does not count as the tag.
  const FtnMessageText text = SplitFtnMessageText("\x01INTL 21:1/100 21:2/100\rHi\rAREA:NOT_ONE\r\x01" "FMPT 5\r");
  EXPECT_EQ(text.area, "");
  EXPECT_EQ(text.kludges, (std::vector<std::string>{"INTL 21:1/100 21:2/100", "FMPT 5"}));
  EXPECT_EQ(text.lines, (std::vector<std::string>{"Hi", "AREA:NOT_ONE"}));
  EXPECT_EQ(FtnKludgeValue(text, "INTL"), "21:1/100 21:2/100");
}

TEST(FtnMessageText, JoinsInTheOrderTossersExpect) {
  FtnMessageText text;
  text.area = "FSX_GEN";
  text.kludges = {"MSGID: 21:1/100.5 00000001", "TZUTC: 0200"};
  text.lines = {"Hi", "--- Korvo", " * Origin: Den (21:1/100.5)"};
  text.seenBy = {"1/100"};
  text.path = {"1/100"};
  const std::string joined = JoinFtnMessageText(text);
  EXPECT_EQ(joined,
            "AREA:FSX_GEN\r\x01MSGID: 21:1/100.5 00000001\r\x01TZUTC: 0200\rHi\r--- Korvo\r"
            " * Origin: Den (21:1/100.5)\rSEEN-BY: 1/100\r\x01PATH: 1/100\r");
  const FtnMessageText back = SplitFtnMessageText(joined);
  EXPECT_EQ(back.area, text.area);
  EXPECT_EQ(back.kludges, text.kludges);
  EXPECT_EQ(back.lines, text.lines);
  EXPECT_EQ(back.seenBy, text.seenBy);
  EXPECT_EQ(back.path, text.path);
}

TEST(FtnMessageText, OriginLineStaysWithin79) {
  EXPECT_EQ(FtnOriginLine("Korvo's Den", {21, 1, 100, 5}), " * Origin: Korvo's Den (21:1/100.5)");
  // " * Origin: " and " (21:1/100)" take 11 characters each, which leaves 79 - 22 = 57 of the
  // hundred x's. The address is kept whole and only the text gives way.
  const std::string line = FtnOriginLine(std::string(100, 'x'), {21, 1, 100, 0});
  EXPECT_EQ(line.size(), 79u);
  EXPECT_TRUE(line.ends_with("x (21:1/100)"));
}

TEST(FtnMessageText, NetNodeListsWriteAndReadBack) {
  EXPECT_EQ(FtnNetNodeLines({{2, 100}, {1, 100}, {1, 200}, {1, 100}}, true),
            (std::vector<std::string>{"1/100 200 2/100"}));
  EXPECT_EQ(FtnNetNodeLines({{2, 100}, {1, 100}}, false), (std::vector<std::string>{"2/100 1/100"}));
  std::vector<std::pair<std::uint16_t, std::uint16_t>> many;
  // On one line these would take 6 + 29 * 5 = 151 characters, so the list has to be broken.
  for (std::uint16_t node = 1000; node < 1030; ++node) many.emplace_back(5, node);
  const std::vector<std::string> lines = FtnNetNodeLines(many, true);
  ASSERT_GT(lines.size(), 1u);
  for (const std::string& line : lines) {
    // 9 is the length of "SEEN-BY: ", the longer of the two prefixes.
    EXPECT_LE(line.size() + 9, 79u) << line;
    EXPECT_TRUE(line.starts_with("5/")) << "each line names its net: " << line;
  }
  EXPECT_EQ(ReadFtnNetNodes(lines), many);
  // The skipped 1/100.5 leaves the net at 2, so 7 is read as 2/7. A net does not carry over to the
  // next line, so 300 has none and is dropped.
  EXPECT_EQ(ReadFtnNetNodes({"1/100 200 x 2/5 1/100.5 7", "300"}),
            (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{1, 100}, {1, 200}, {2, 5}, {2, 7}}));
}

}  // namespace
}  // namespace formats

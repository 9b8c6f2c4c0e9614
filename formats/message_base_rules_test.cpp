/*
 * Checks the survey of a message base and the counter rules drawn from it. The Survey helper turns
 * short slot lists into headers and feeds them to one BaseSurveyor. Two tests look at the verdicts
 * and the recorded repeats, and a table of cases runs the three counter functions over the same
 * kind of lists.
 */
#include "formats/message_base_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace formats {
namespace {

struct Slot {
  std::int16_t serial;
  std::int16_t block;
  bool textLost = false;
};

// Numbers the slots from 1 in list order, since the surveyor takes 0 as "no slot". The survey is
// returned by value and so outlives the local surveyor.
BaseSurvey Survey(const std::vector<Slot>& slots, std::vector<BaseSurveyor::Verdict>* verdicts = nullptr) {
  BaseSurveyor surveyor;
  std::int64_t at = 0;
  for (const Slot& slot : slots) {
    MessageHeader header;
    header.serial = slot.serial;
    header.block = slot.block;
    const auto verdict = surveyor.Add(++at, header, slot.textLost);
    if (verdicts) verdicts->push_back(verdict);
  }
  return surveyor.Survey();
}

using V = BaseSurveyor::Verdict;

TEST(BaseSurvey, ARepeatedBlockIsACopyAndItsSerialCountsForNothing) {
  std::vector<V> verdicts;
  // Slot 3 repeats slot 2's block and would hold the highest serial.
  const BaseSurvey survey = Survey({{1, 0}, {2, 1}, {9, 1}, {0, 0}}, &verdicts);
  EXPECT_EQ(verdicts, (std::vector<V>{V::kKept, V::kKept, V::kRepeatedBlock, V::kUnused}));
  ASSERT_EQ(survey.repeatedBlocks.size(), 1u);
  EXPECT_EQ(survey.repeatedBlocks[0].first, 2);
  EXPECT_EQ(survey.repeatedBlocks[0].later, 3);
  EXPECT_EQ(survey.repeatedBlocks[0].value, 1);
  // Slot 3 leaves Add at its repeated block, before its serial 9 is looked at, so the highest
  // stays 2 and a counter of 3 is enough.
  EXPECT_EQ(survey.highestSerial, 2);
  EXPECT_EQ(survey.used, 2);
  EXPECT_FALSE(NeedsRenumbering(survey, 3));
}

TEST(BaseSurvey, ASharedSerialWithItsOwnBlockIsKeptAndCallsForARenumbering) {
  std::vector<V> verdicts;
  const BaseSurvey survey = Survey({{32767, 0}, {32767, 1}, {5, 2, true}}, &verdicts);
  // Slot 2 is kept although its serial is taken, because block 1 is its own; slot 3 loses its
  // place through the textLost flag alone.
  EXPECT_EQ(verdicts, (std::vector<V>{V::kKept, V::kKept, V::kTextLost}));
  ASSERT_EQ(survey.repeatedSerials.size(), 1u);
  EXPECT_EQ(survey.repeatedSerials[0].first, 1);
  EXPECT_EQ(survey.repeatedSerials[0].later, 2);
  EXPECT_TRUE(NeedsRenumbering(survey, 32768));
}

struct CounterCase {
  const char* name;
  std::vector<Slot> slots;
  int nextMsg;
  int needed;
  bool behind;
  bool renumber;
};

class Counter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(Counter, StandsAboveEverySerialWithinTheField) {
  const CounterCase& c = GetParam();
  const BaseSurvey survey = Survey(c.slots);
  EXPECT_EQ(NeededCounter(survey, c.nextMsg), c.needed);
  EXPECT_EQ(CounterBehind(survey, c.nextMsg), c.behind);
  EXPECT_EQ(NeedsRenumbering(survey, c.nextMsg), c.renumber);
}

// The fields after the slots are NEXTMSG, the needed counter, behind and renumber.
// BelowTheSerials: the highest serial is 9, so 1 is raised to 10. AtTheTop needs 32767 + 1 =
// 32768, which calls for a renumbering. PastTheField calls for one too, though its counter is not
// behind: 32768 already stands above serial 4.
INSTANTIATE_TEST_SUITE_P(
    Bases, Counter,
    ::testing::Values(CounterCase{"Empty", {}, 1, 1, false, false},
                      CounterCase{"Above", {{1, 0}, {2, 1}}, 3, 3, false, false},
                      CounterCase{"AtASerial", {{1, 0}, {2, 1}}, 2, 3, true, false},
                      CounterCase{"BelowTheSerials", {{5, 0}, {9, 1}}, 1, 10, true, false},
                      CounterCase{"AtTheTop", {{32766, 0}, {32767, 1}}, 32767, 32768, true, true},
                      CounterCase{"PastTheField", {{4, 0}}, 32768, 32768, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace formats

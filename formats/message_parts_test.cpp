/*
 * Checks that wrapping and splitting keep a text whole and within its limits. The wrapping tests
 * compare exact lines and then join a long text again; the splitting tests follow line counts and
 * subjects across the parts.
 */
#include "formats/message_parts.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

// Words joined again by the spaces the wrap took: the text it was given.
std::string Rejoin(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(MessageParts, WrapsAtTheLastSpaceThatFits) {
  struct Case {
    std::string line;
    std::size_t width;
    std::vector<std::string> wrapped;
  } cases[] = {
      {"short", 10, {"short"}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one two three four", 10, {"one two", "three four"}},
      {"0123456789 next", 10, {"0123456789", "next"}},        // the space right after the width
      {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {" leadingword-too-long", 10, {" leadingwo", "rd-too-lon", "g"}},
      {"two  spaces here", 7, {"two ", "spaces", "here"}},
      {"", 10, {""}},
  };
  // "one two three four" at width 10 is searched over its first 11 characters, "one two thr"; the
  // last space is at 7, which leaves "three four", exactly 10 and so not cut again.
  for (const Case& c : cases) EXPECT_EQ(WrapLines({c.line}, c.width), c.wrapped) << c.line;
}

TEST(MessageParts, WrappingLosesNothingButTheBreakingSpaces) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "word" + std::to_string(i) + (i % 7 == 0 ? "-and-a-longer-one " : " ");
  // Drops the space after the last word, which would otherwise have to survive the comparison with
  // the rejoined text.
  text.pop_back();
  const std::vector<std::string> wrapped = WrapLines({text});
  for (const std::string& line : wrapped) EXPECT_LE(line.size(), kMessageLineWidth);
  // Holds because each word is shorter than 75 characters: a hard cut inside a word would come
  // back from Rejoin with a space too many.
  EXPECT_EQ(Rejoin(wrapped), text);
  EXPECT_EQ(WrapLines({"a", "", "b"}), (std::vector<std::string>{"a", "", "b"}));
}

TEST(MessageParts, BaseLinesKeepBlankLinesAsASpace) {
  // The last line has 9 + 80 characters. It breaks at the space after "two", and the 80 letters
  // left hold no space, so they are cut into 75 and 5.
  EXPECT_EQ(BaseLines({"para one", "", "para two " + std::string(80, 'x')}),
            (std::vector<std::string>{"para one", " ", "para two", std::string(75, 'x'), "xxxxx"}));
  EXPECT_EQ(BaseLines({}), (std::vector<std::string>{" "}));
}

TEST(MessageParts, ALongTextBecomesNumberedParts) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 250; ++i) lines.push_back("line " + std::to_string(i));
  const std::vector<MessagePart> parts = SplitIntoParts("Weekly report", lines, 99);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].subject, "Weekly report (1/3)");
  EXPECT_EQ(parts[2].subject, "Weekly report (3/3)");
  EXPECT_EQ(parts[0].lines.size(), 99u);
  EXPECT_EQ(parts[1].lines.front(), "line 100");
  // Two full parts take 198 of the 250 lines, which leaves 52.
  EXPECT_EQ(parts[2].lines.size(), 52u);
  EXPECT_EQ(parts[2].lines.back(), "line 250");
}

TEST(MessageParts, SubjectsAreCutToLeaveRoomForTheNumbers) {
  const std::vector<std::string> lines(25, "x");
  const std::vector<MessagePart> parts = SplitIntoParts("A subject that is far too long to fit", lines, 2);
  ASSERT_EQ(parts.size(), 13u);
  // Room for 23 characters, so the stem ends in the "t" of "too". The last part has room for 22,
  // which ends in a space; that space is dropped and the subject comes to 29.
  EXPECT_EQ(parts[0].subject, "A subject that is far t (1/13)");
  EXPECT_EQ(parts[12].subject, "A subject that is far (13/13)");
  for (const MessagePart& part : parts) EXPECT_LE(part.subject.size(), kHeaderTextLength) << part.subject;
}

TEST(MessageParts, AFittingTextIsOnePartWithItsSubject) {
  const std::vector<MessagePart> parts = SplitIntoParts("A subject longer than thirty characters", {"a", "b"}, 2);
  ASSERT_EQ(parts.size(), 1u);
  // A single part gets no number, but its subject is still cut at 30 characters.
  EXPECT_EQ(parts[0].subject, "A subject longer than thirty c");
  EXPECT_EQ(parts[0].lines, (std::vector<std::string>{"a", "b"}));
  // A text without lines still gives one part, so the message is not lost.
  EXPECT_EQ(SplitIntoParts("Empty", {}, 5).size(), 1u);
}

}  // namespace
}  // namespace formats

/*
 * Checks how directory text splits into lines and how lines are written back, above all that one
 * string stays one line whatever breaks it contains.
 */
#include "formats/file_directory.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

using Lines = std::vector<std::string>;

TEST(FileDirectory, LinesWithoutTheirLineEnds) {
  // The cases cover CR LF, a lone LF and a lone CR, a last line without an end, and text after
  // Ctrl-Z, which is ignored.
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"A\r\n", {"A"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r\n", {"A", "B"}},
      {"  FIRESTOP EXE    97855  \r\n", {"  FIRESTOP EXE    97855  "}},
      {"A\r\nB\r\n\x1AGARBAGE\r\n", {"A", "B"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileDirectory(c.bytes), c.lines) << c.bytes;
}

TEST(FileDirectory, WrittenBackLineByLine) {
  const Lines lines = {"FIRESTOP EXE    97855  10-02-88   INSTRUCTIONS", "*NEW     ZIP     1024  10-28-90   UPLOAD", ""};
  const std::string bytes = SerializeFileDirectory(lines);
  EXPECT_EQ(bytes, lines[0] + "\r\n" + lines[1] + "\r\n\r\n");
  EXPECT_EQ(ParseFileDirectory(bytes), lines);
  // CR and LF each become a space, hence two between A and B.
  EXPECT_EQ(SerializeFileDirectory({"A\r\nB"}), "A  B\r\n");
}

TEST(FileDirectory, AnUploadLineStartsWithAStar) {
  EXPECT_EQ(UploadLine("GAME     ZIP    12345  10-28-90   A GAME"), "*GAME     ZIP    12345  10-28-90   A GAME\r\n");
  EXPECT_EQ(UploadLine(""), "*\r\n");
}

TEST(FileDirectory, ATypedDescriptionCannotAddAnApprovedLine) {
  // Left as typed, the break would start a third line without a star. The Ctrl-Z turns into the
  // trailing space expected below.
  const std::string bytes = "OLD      TXT\r\n" + UploadLine("X\r\nTROJAN   EXE   APPROVED\x1A");
  const Lines lines = ParseFileDirectory(bytes);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "*X  TROJAN   EXE   APPROVED ");
}

}  // namespace
}  // namespace formats

/*
 * Builds log lines from harmless and hostile parts and compares them byte for byte. Whatever a
 * caller typed, the result must be a single line with one CR LF at its end.
 */
#include "formats/log_lines.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(ActivityLine, DateSpaceTimeEventAndValue) {
  EXPECT_EQ(ActivityLine("10-28-1990", "14:05:09", " Logon ", "JOHN DOE"),
            "10-28-1990 14:05:09 Logon JOHN DOE\r\n");
  EXPECT_EQ(ActivityLine("10-28-1990", "14:05:09", " System Reset/Run"),
            "10-28-1990 14:05:09 System Reset/Run\r\n");
  EXPECT_EQ(ActivityLine("10-28-1990", "14:05:10", " Password Used ", Masked("SECRET")),
            "10-28-1990 14:05:10 Password Used ******\r\n");
}

// CR and LF each become a space, so the invented second entry stays visible inside the first line;
// Ctrl-Z, which ends a text file under DOS, becomes a space too.
TEST(ActivityLine, ATypedValueCannotAddOrHideLines) {
  const std::string line =
      ActivityLine("10-28-1990", "14:05:09", " DL: ", "A.ZIP\r\n10-28-1990 14:05:10 Sysop ENTERED his Menu\x1A");
  EXPECT_EQ(line, "10-28-1990 14:05:09 DL: A.ZIP  10-28-1990 14:05:10 Sysop ENTERED his Menu \r\n");
}

TEST(ActivityLine, ATypedValueCarriesNoControlByte) {
  // Only the control bytes go: ESC is dropped and the "[2J" behind it stays as plain text.
  EXPECT_EQ(ActivityLine("10-28-1990", "14:05:09", " Logon ", "EVE\x1B[2J\x05\x1B]0;X\x07"),
            "10-28-1990 14:05:09 Logon EVE[2J]0;X\r\n");
  // The phone literal is split because a hex escape would otherwise swallow the digits 555.
  EXPECT_EQ(NewUserLine("10-28-1990", "14:07:33", "EVE\x1BZ", "\x05" "555"), "10-28-1990 14:07:33*EVEZ*555\r\n");
}

TEST(Masked, OneStarPerByte) {
  EXPECT_EQ(Masked(""), "");
  EXPECT_EQ(Masked("PW"), "**");
  EXPECT_EQ(Masked(std::string(10, 'x')), std::string(10, '*'));
}

TEST(NewUserLine, DateTimeStarNameStarPhone) {
  EXPECT_EQ(NewUserLine("10-28-1990", "14:07:33", "JOHN DOE", "555-123-4567"),
            "10-28-1990 14:07:33*JOHN DOE*555-123-4567\r\n");
  EXPECT_EQ(NewUserLine("10-28-1990", "14:07:33", "EVE\nX", "1\r2"), "10-28-1990 14:07:33*EVE X*1 2\r\n");
}

}  // namespace
}  // namespace formats

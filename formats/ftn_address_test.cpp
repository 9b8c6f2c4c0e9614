/*
 * Checks parsing and formatting against two tables: addresses that must be read and written back,
 * and strings that must give nothing.
 */
#include "formats/ftn_address.h"

#include <gtest/gtest.h>

namespace formats {
namespace {

TEST(FtnAddress, ParsesAndFormats) {
  // The formatted text differs from the input where something is dropped: both "21:1/100.0" and
  // "21:1/100@fsxnet" come back as "21:1/100".
  struct Case {
    const char* text;
    FtnAddress address;
    const char* formatted;
  } cases[] = {
      {"21:1/100", {21, 1, 100, 0}, "21:1/100"},
      {"2:5020/1042.7", {2, 5020, 1042, 7}, "2:5020/1042.7"},
      {"1:2/0", {1, 2, 0, 0}, "1:2/0"},
      {"21:1/100.0", {21, 1, 100, 0}, "21:1/100"},
      {"21:1/100@fsxnet", {21, 1, 100, 0}, "21:1/100"},
      {"65535:65535/65535.65535", {65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
  };
  for (const Case& c : cases) {
    const std::optional<FtnAddress> parsed = ParseFtnAddress(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.address) << c.text;
    EXPECT_EQ(FormatFtnAddress(*parsed), c.formatted);
  }
}

TEST(FtnAddress, RefusesWhatIsNoAddress) {
  // Among these are near misses at the edges: 65536 is one above the range, and "21:1/100@" has an
  // empty domain.
  for (const char* bad : {"", "1/100", "21:1", "21:1/", "21:/100", "0:1/100", "21:0/100", "21:1/100.",
                          "21:1/100.1.2", "21:1/100x", " 21:1/100", "21:1/100 ", "21:1/65536", "-1:1/1",
                          "21:1/100@", "21:+1/100", "99999:1/1"}) {
    EXPECT_EQ(ParseFtnAddress(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace formats

/*
 * Runs one table of names through IsPlainDosName and IsTextFileName and compares both answers with
 * the expected ones.
 */
#include "bbs/files/dos_names.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs {
namespace {

// A case can expect text only where it expects plain, because IsTextFileName asks IsPlainDosName
// first.
struct NameCase {
  std::string name;
  bool plain;
  bool text;
};

class DosNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(DosNameRule, AcceptsPlainNamesOnly) {
  const NameCase& c = GetParam();
  // The name is added to the failure output because one body serves all the cases.
  EXPECT_EQ(IsPlainDosName(c.name), c.plain) << c.name;
  EXPECT_EQ(IsTextFileName(c.name), c.text) << c.name;
}

// The length limits are tried from both sides: ABCDEFGH.TXT has eight characters before the point
// and passes, ABCDEFGHI.TXT has nine and fails, as does the four-letter extension of NAME.TEXT.
// The name with a zero byte is built with its length of 3, because from the bare literal the
// string would end at the zero and become A, which is plain. TXT has no point and read.txt is in
// lower case, so both are plain names but not text names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosNameRule,
    ::testing::Values(
        NameCase{"A", true, false}, NameCase{"FIRESTOP.EXE", true, false},
        NameCase{"READ.TXT", true, true}, NameCase{"ABCDEFGH.TXT", true, true},
        NameCase{"X.T", true, false}, NameCase{"$(ID)", true, false},
        NameCase{"`ID`", true, false}, NameCase{"!#$%&'()", true, false},
        NameCase{"-@^_{}~.`'!", true, false},
        // Too long, or empty parts.
        NameCase{"", false, false}, NameCase{"ABCDEFGHI", false, false},
        NameCase{"ABCDEFGHI.TXT", false, false}, NameCase{"NAME.TEXT", false, false},
        NameCase{"NAME.", false, false}, NameCase{".TXT", false, false},
        // Paths, drives and a second point.
        NameCase{"..\\READ.TXT", false, false}, NameCase{"FILES\\READ.TXT", false, false},
        NameCase{"FILES/READ.TXT", false, false}, NameCase{"C:READ.TXT", false, false},
        NameCase{"C:", false, false}, NameCase{"READ..TXT", false, false},
        NameCase{"A.B.C", false, false}, NameCase{"..", false, false},
        // Spaces, redirection, wildcards and other characters DOS refuses.
        NameCase{"READ ME", false, false}, NameCase{" READ", false, false},
        NameCase{"A>B", false, false}, NameCase{"A<B", false, false}, NameCase{"A|B", false, false},
        NameCase{"*.*", false, false}, NameCase{"A?.TXT", false, false},
        NameCase{"A;B", false, false}, NameCase{"A\"B", false, false},
        NameCase{"A+B", false, false}, NameCase{"A,B", false, false}, NameCase{"A=B", false, false},
        NameCase{"A[B]", false, false}, NameCase{std::string("A\0B", 3), false, false},
        NameCase{"A\rB", false, false}, NameCase{"\x80\x81", false, false},
        // The text view wants the extension TXT (the reply comes upper-cased).
        NameCase{"READ.TX", true, false}, NameCase{"TXT", true, false},
        NameCase{"read.txt", true, false}));

}  // namespace
}  // namespace bbs

/*
 * Checks the transfer command lines character by character, spaces included, with one table of
 * cases for both directions and a separate test for the driver's word in front.
 */
#include "bbs/files/transfer_commands.h"

#include <gtest/gtest.h>

#include <string>

namespace bbs {
namespace {

struct CommandCase {
  bool download;
  char protocol;
  // For a download, names each followed by a space; for an upload, the one bare name.
  std::string names;
  std::string expected;
};

class TransferCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(TransferCommand, IsTheTablesLineWordForWord) {
  const CommandCase& c = GetParam();
  // The two directions get different directories, so a mix-up would show in the line.
  const std::string line = c.download ? DownloadCommand(c.protocol, "C:\\BBS\\DL", c.names)
                                      : UploadCommand(c.protocol, "C:\\BBS\\UL", c.names);
  EXPECT_EQ(line, c.expected);
}

// Empty names matter too: a download, or an upload under X, then ends in the backslash, while Y
// and Z uploads end with the directory itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferCommand,
    ::testing::Values(
        CommandCase{true, 'X', "GAME.ZIP ", "sx C:\\BBS\\DL\\GAME.ZIP "},
        CommandCase{true, 'X', "", "sx C:\\BBS\\DL\\"},
        CommandCase{true, 'Y', "A.ZIP B.ZIP ", "sb -k C:\\BBS\\DL\\A.ZIP B.ZIP "},
        CommandCase{true, 'Y', "", "sb -k C:\\BBS\\DL\\"},
        CommandCase{true, 'Z', "1 2 3 4 5 6 7 8 9 ", "sz C:\\BBS\\DL\\1 2 3 4 5 6 7 8 9 "},
        CommandCase{true, 'Z', "", "sz C:\\BBS\\DL\\"},
        CommandCase{false, 'X', "UP.ZIP", "ha on  rc -y C:\\BBS\\UL\\UP.ZIP"},
        CommandCase{false, 'X', "", "ha on  rc -y C:\\BBS\\UL\\"},
        CommandCase{false, 'Y', "", "ha bo rb C:\\BBS\\UL"},
        CommandCase{false, 'Z', "", "rz -r C:\\BBS\\UL"}));

TEST(TransferCommand, TheDriverIsNamedByItsWordAlone) {
  EXPECT_EQ(std::string(kDriverWord) + UploadCommand('Z', "D", ""), "DSZ rz -r D");
}

}  // namespace
}  // namespace bbs

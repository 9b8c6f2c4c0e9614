/*
 * Runs EmptyPrivateDirectory on a scratch tree that is built anew for each test, once on a missing
 * and then a filled directory, and once on a link.
 */
#include "platform/core/private_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/core/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class PrivateDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's tree.
    root_ = fs::temp_directory_path() / ("private-dir-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(PrivateDirectoryTest, IsMadeOwnerOnlyAndEmptiedOfWhatALastUseLeft) {
  const fs::path dir = root_ / "OFFLINE";
  EmptyPrivateDirectory(dir.string());
  struct stat status {};
  ASSERT_EQ(::stat(dir.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  std::ofstream(dir / "KORVO.REP") << "old";
  // A subdirectory must go too, with the plain file.
  fs::create_directory(dir / "sub");
  EmptyPrivateDirectory(dir.string());
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrivateDirectoryTest, ALinkInItsPlaceIsRefused) {
  fs::create_directory(root_ / "elsewhere");
  std::ofstream(root_ / "elsewhere" / "keep") << "x";
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "OFFLINE");
  EXPECT_THROW(EmptyPrivateDirectory((root_ / "OFFLINE").string()), FileError);
  // The refusal has to come before any deletion, or the link's target would have been emptied.
  EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "keep"));
}

}  // namespace
}  // namespace platform

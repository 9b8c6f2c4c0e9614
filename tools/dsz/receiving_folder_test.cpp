/*
 * Runs the receiving folder against real files in a fresh temporary directory for each test. One
 * test plays the receiver by writing into the folder and then checks contents, modes and refused
 * names after TakeIn; the other builds folders by hand, named after a dead and a living process,
 * and checks which one TakeInLeftovers settles.
 */
#include "tools/dsz/receiving_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dsz {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The mode is set explicitly after writing, so the umask has no effect on the modes the tests
// compare.
void Write(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::ofstream(path) << text;
  fs::permissions(path, mode);
}

unsigned Mode(const fs::path& path) {
  return static_cast<unsigned>(fs::status(path).permissions()) & 0777;
}

class ReceivingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvo-upload-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, which is why the pattern is copied to dir_
    // only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReceivingFolderTest, PlainFilesComeInWithoutExecuteBitsAndPathsAreRefused) {
  Write(dir_ / "OLD.ZIP", "old");
  Write(dir_ / "PART.BIN", "half");
  Write(dir_ / "KEPT.EXE", "kept", fs::perms(0755));
  fs::create_directory(dir_ / "d");
  // Declared outside the block, so that the checks run after the folder's destructor, which must
  // not settle a second time.
  std::vector<std::string> refused;
  {
    ReceivingFolder folder(dir_.string());
    const fs::path in = folder.Path();
    // The directory's own files are there for resuming and for the rules
    // about existing files.
    ASSERT_EQ(Read(in / "PART.BIN"), "half");
    std::ofstream(in / "PART.BIN", std::ios::app) << " and the rest";  // resumed in place
    // Removing the link first gives the name a new inode; writing straight to it would truncate
    // the transfer directory's own file.
    fs::remove(in / "OLD.ZIP");
    Write(in / "OLD.ZIP", "replaced", fs::perms(0777));  // a new file of an old name
    Write(in / "RUNME", "echo hi", fs::perms(0755));
    fs::create_directories(in / "d" / "e");
    Write(in / "d" / "RUNME", "echo hi", fs::perms(0755));
    Write(in / "d" / "e" / "DEEP", "x");
    Write(in / ".hidden", "x");
    refused = folder.TakeIn();
  }
  // Directory reading has no fixed order, so the names are sorted before comparing.
  std::sort(refused.begin(), refused.end());
  EXPECT_EQ(refused, (std::vector<std::string>{".hidden", "d/RUNME", "d/e/DEEP"}));
  EXPECT_EQ(Read(dir_ / "PART.BIN"), "half and the rest");
  EXPECT_EQ(Read(dir_ / "OLD.ZIP"), "replaced");
  EXPECT_EQ(Mode(dir_ / "OLD.ZIP"), 0666u);
  EXPECT_EQ(Read(dir_ / "RUNME"), "echo hi");
  EXPECT_EQ(Mode(dir_ / "RUNME"), 0644u);
  // Files that did not come in this time are left as they were.
  EXPECT_EQ(Mode(dir_ / "KEPT.EXE"), 0755u);
  // The folder's own "d" was refused and not merged into the existing directory of that name.
  EXPECT_TRUE(fs::is_empty(dir_ / "d"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"KEPT.EXE", "OLD.ZIP", "PART.BIN", "RUNME", "d"}));
}

TEST_F(ReceivingFolderTest, AFolderLeftByAKilledReceiverIsTakenInAndALiveOneIsNot) {
  // Process numbers far beyond pid_max belong to nobody.
  fs::create_directory(dir_ / ".dsz-999999999");
  Write(dir_ / ".dsz-999999999" / "GOT.ZIP", "got", fs::perms(0700));
  fs::create_directory(dir_ / ".dsz-999999999" / "sub");
  Write(dir_ / ".dsz-999999999" / "sub" / "X", "x");
  // The parent process is alive while the test runs, so its number stands for a receiver still at
  // work.
  const fs::path live = dir_ / (".dsz-" + std::to_string(::getppid()));
  fs::create_directory(live);
  Write(live / "BUSY.ZIP", "busy");
  EXPECT_EQ(TakeInLeftovers(dir_.string()), std::vector<std::string>{"sub/X"});
  EXPECT_EQ(Read(dir_ / "GOT.ZIP"), "got");
  // The mode 0700 loses its one execute bit and becomes 0600.
  EXPECT_EQ(Mode(dir_ / "GOT.ZIP"), 0600u);
  EXPECT_FALSE(fs::exists(dir_ / ".dsz-999999999"));
  EXPECT_TRUE(fs::exists(live / "BUSY.ZIP"));
}

}  // namespace
}  // namespace dsz

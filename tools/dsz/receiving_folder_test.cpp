/*
 * Plays the receiver by writing files straight into the folder, then checks what TakeIn,
 * TakeInLeftovers and Describe make of them. Each fixture case has a fresh temporary directory as
 * its transfer directory. Contents, modes and full listings are compared, so a changed old file or
 * a folder left behind shows up as well as a wrong refusal.
 */
#include "tools/dsz/receiving_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dsz {
namespace {

namespace fs = std::filesystem;

// A missing file reads as "", the same as an empty one, so the checks compare against text that is
// not empty.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::ofstream(path) << text;
  // Set explicitly after writing, so the umask does not affect the modes the cases compare.
  fs::permissions(path, mode);
}

unsigned Mode(const fs::path& path) {
  return static_cast<unsigned>(fs::status(path).permissions()) & 0777;
}

class ReceivingFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvo-upload-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Sorted because directory order is unspecified. Hidden names are included, so a working folder
// that was not removed would appear in the list.
std::vector<std::string> Listed(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return Sorted(names);
}

TEST_F(ReceivingFolderTest, NewPlainFilesComeInWithoutExecuteBitsAndNothingThereChanges) {
  Write(dir_ / "OLD.ZIP", "old");
  Write(dir_ / "KEPT.EXE", "kept", fs::perms(0755));
  fs::create_directory(dir_ / "d");
  std::vector<Refusal> refused;
  {
    // The inner scope ends the folder's life after TakeIn, so the later checks also cover a
    // destructor that has nothing left to do.
    ReceivingFolder folder(dir_.string(), /*markTaken=*/false);
    const fs::path in = folder.Path();
    // Nothing of the directory's is in reach of the receiver.
    EXPECT_TRUE(fs::is_empty(in));
    Write(in / "OLD.ZIP", "replaced", fs::perms(0777));
    Write(in / "old.zip", "replaced");              // taken ignoring case
    Write(in / "kept.exe", "");                    // empty and taken: nothing came
    Write(in / "RUNME", "echo hi", fs::perms(0755));
    Write(in / "NOTHING", "");
    Write(in / "A\x1b[2J", "x");
    Write(in / "B\nC", "x");
    // `d` also exists in the transfer directory; the two must not be merged, and the one there has
    // to stay empty.
    fs::create_directories(in / "d" / "e");
    Write(in / "d" / "RUNME", "echo hi", fs::perms(0755));
    Write(in / "d" / "e" / "DEEP", "x");
    Write(in / ".hidden", "x");
    refused = folder.TakeIn();
  }
  // Refusals come in directory order, so they are sorted to compare. The order is by byte: "."
  // comes before capitals, and capitals before small letters.
  std::sort(refused.begin(), refused.end(),
            [](const Refusal& a, const Refusal& b) { return a.name < b.name; });
  using R = Refusal::Reason;
  // The subdirectories have no entries of their own; only the files in them are reported, with
  // their path.
  EXPECT_EQ(refused, (std::vector<Refusal>{{".hidden", R::kPath}, {"A\x1b[2J", R::kUnprintable},
                                           {"B\nC", R::kUnprintable}, {"NOTHING", R::kEmpty},
                                           {"OLD.ZIP", R::kTaken}, {"d/RUNME", R::kPath},
                                           {"d/e/DEEP", R::kPath}, {"kept.exe", R::kEmpty},
                                           {"old.zip", R::kTaken}}));
  EXPECT_EQ(Read(dir_ / "OLD.ZIP"), "old");
  EXPECT_EQ(Mode(dir_ / "OLD.ZIP"), 0644u);
  EXPECT_EQ(Read(dir_ / "KEPT.EXE"), "kept");
  EXPECT_EQ(Mode(dir_ / "KEPT.EXE"), 0755u);
  EXPECT_EQ(Read(dir_ / "RUNME"), "echo hi");
  // Written with 0755: clearing the three execute bits leaves 0644.
  EXPECT_EQ(Mode(dir_ / "RUNME"), 0644u);
  EXPECT_TRUE(fs::is_empty(dir_ / "d"));
  EXPECT_EQ(Listed(dir_), (std::vector<std::string>{"KEPT.EXE", "OLD.ZIP", "RUNME", "d"}));
}

TEST_F(ReceivingFolderTest, TakenNamesAreMarkedForTheReceiverAndTheMarksLeaveNoTrace) {
  Write(dir_ / "OLD.ZIP", "old");
  fs::create_directory(dir_ / "d");
  ReceivingFolder folder(dir_.string(), /*markTaken=*/true);
  const fs::path in = folder.Path();
  // The working folder lies in the transfer directory too, yet its own ".dsz-" name is not among
  // the marks.
  EXPECT_EQ(Listed(in), (std::vector<std::string>{"OLD.ZIP", "d"}));
  EXPECT_TRUE(fs::is_directory(in / "OLD.ZIP"));
  EXPECT_TRUE(fs::is_empty(in / "OLD.ZIP"));
  Write(in / "NEW.ZIP", "new");
  // Both marks are still empty directories, so removing them adds nothing to the report.
  EXPECT_EQ(folder.TakeIn(), std::vector<Refusal>{});
  EXPECT_EQ(Read(dir_ / "OLD.ZIP"), "old");
  EXPECT_EQ(Listed(dir_), (std::vector<std::string>{"NEW.ZIP", "OLD.ZIP", "d"}));
}

TEST(ReceivingFolderReport, NamesAreShownWithoutTheirControlBytes) {
  // ESC becomes \x1B and the newline \x0A, while "[2J" stays as it is: without the ESC before it,
  // it is plain text to a terminal.
  EXPECT_EQ(Describe({"A\x1b[2J\n", Refusal::Reason::kUnprintable}),
            "A\\x1B[2J\\x0A refused: its name holds control bytes");
  EXPECT_EQ(Describe({"OLD.ZIP", Refusal::Reason::kTaken}),
            "OLD.ZIP refused: a file of that name is in the upload directory");
}

TEST_F(ReceivingFolderTest, AFolderLeftByAKilledReceiverIsTakenInAndALiveOneIsNot) {
  // Process numbers far beyond pid_max belong to nobody.
  fs::create_directory(dir_ / ".dsz-999999999");
  Write(dir_ / ".dsz-999999999" / "GOT.ZIP", "got", fs::perms(0700));
  fs::create_directory(dir_ / ".dsz-999999999" / "sub");
  Write(dir_ / ".dsz-999999999" / "sub" / "X", "x");
  // The parent process is running during the test, so a folder with its number stands for a
  // receiver still at work.
  const fs::path live = dir_ / (".dsz-" + std::to_string(::getppid()));
  fs::create_directory(live);
  Write(live / "BUSY.ZIP", "busy");
  // GOT.ZIP is moved without a word; just the file in the subdirectory is reported, its path
  // relative to the abandoned folder.
  EXPECT_EQ(TakeInLeftovers(dir_.string()),
            (std::vector<Refusal>{{"sub/X", Refusal::Reason::kPath}}));
  EXPECT_EQ(Read(dir_ / "GOT.ZIP"), "got");
  // Left as 0700 by the killed receiver: leftovers lose their execute bits just as files from a
  // finished transfer do.
  EXPECT_EQ(Mode(dir_ / "GOT.ZIP"), 0600u);
  EXPECT_FALSE(fs::exists(dir_ / ".dsz-999999999"));
  EXPECT_TRUE(fs::exists(live / "BUSY.ZIP"));
}

}  // namespace
}  // namespace dsz

/*
 * Runs FileWatch against a real temporary directory, made afresh for each test and removed
 * afterwards. The changes are applied one by one, checking the answer of TakeChanges and that the
 * descriptor falls quiet again. A second test covers a directory that does not exist.
 */
#include "platform/core/file_watch.h"

#include <poll.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvo-watch-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  bool Readable(const FileWatch& watch) const {
    // The timeout of 0 makes this a look, never a wait.
    pollfd entry{watch.Descriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
  }

  fs::path root_;
};

struct Change {
  const char* what;
  std::function<void(const fs::path&)> make;
  bool seen;
};

TEST_F(FileWatchTest, WakesOnTheWatchedNamesOnly) {
  // The order matters: each change works on the files the earlier ones left behind, such as the
  // flag created first and removed next.
  const Change changes[] = {
      {"created", [](const fs::path& d) { std::ofstream(d / "OFFHOOK.FLG") << "x"; }, true},
      {"removed", [](const fs::path& d) { fs::remove(d / "OFFHOOK.FLG"); }, true},
      {"renamed into place, lower case", [](const fs::path& d) {
         // Creating "temp" raises an event of its own that must not count; the rename to the
         // lower-case name must.
         std::ofstream(d / "temp") << "x";
         fs::rename(d / "temp", d / "offhook.flg");
       }, true},
      {"renamed away", [](const fs::path& d) { fs::rename(d / "offhook.flg", d / "gone"); }, true},
      {"another file written", [](const fs::path& d) { std::ofstream(d / "ACTIVITY.LOG") << "x"; }, false},
      {"another file removed", [](const fs::path& d) { fs::remove(d / "ACTIVITY.LOG"); }, false},
  };
  FileWatch watch(root_.string(), {"OFFHOOK.FLG"});
  ASSERT_TRUE(watch.Watching());
  EXPECT_FALSE(Readable(watch));
  for (const Change& change : changes) {
    change.make(root_);
    EXPECT_EQ(watch.TakeChanges(), change.seen) << change.what;
    // Every event is taken: the descriptor is quiet until the next change.
    EXPECT_FALSE(Readable(watch)) << change.what;
  }
  // Shows that the quiet checks above mean something: an untaken change does make the descriptor
  // readable.
  std::ofstream(root_ / "OFFHOOK.FLG") << "x";
  EXPECT_TRUE(Readable(watch));
}

TEST_F(FileWatchTest, WithoutAWatchEveryLookCounts) {
  // The missing directory makes inotify_add_watch fail.
  FileWatch watch((root_ / "missing").string(), {"OFFHOOK.FLG"});
  EXPECT_FALSE(watch.Watching());
  EXPECT_EQ(watch.Descriptor(), -1);
  EXPECT_TRUE(watch.TakeChanges());
}

}  // namespace
}  // namespace platform

/*
 * Sets the site lock against a real second process: a forked child holds the flock on the same
 * file while HoldSite asks for it, then is killed so that the lock can pass to the test. A pipe
 * keeps the two in step. Once taken, the lock stays with the test process, which the later checks
 * of the first test rely on.
 */
#include "platform/core/site_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

constexpr char kLock[] = "KORVORUN.LCK";

std::string TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "site-lock-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// Another board: a process that locks the file as HoldSite does, with its
// pid in it, until it is killed.
pid_t OtherHolder(const std::string& path) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    // Lock first, then the pid, then the ready byte: once the parent has read that byte, the lock
    // is held and the pid is there to be read.
    flock(fd, LOCK_EX);
    const std::string pid = std::to_string(getpid()) + "\n";
    (void)!write(fd, pid.data(), pid.size());
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte;
  (void)!read(ready[0], &byte, 1);
  close(ready[0]);
  close(ready[1]);
  return child;
}

// Whether a fresh open of the file may lock it now.
bool FreeForOthers(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

TEST(SiteLock, AnotherLiveHolderIsNamedAndItsEndFreesTheSite) {
  const std::string directory = TemporaryDirectory();
  const std::string path = directory + "/" + kLock;
  const pid_t other = OtherHolder(path);
  ASSERT_GT(other, 0);
  const std::optional<SiteHolder> holder = HoldSite(directory, kLock);
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->pid, other);

  kill(other, SIGKILL);
  // Reaping the child makes sure it has ended, and its flock with it, before HoldSite tries again.
  waitpid(other, nullptr, 0);
  EXPECT_FALSE(HoldSite(directory, kLock));
  EXPECT_FALSE(SiteHeldSinceEarlierRun());
  EXPECT_FALSE(HoldSite(directory, kLock));  // held already, by this process
  // An flock belongs to one open of the file, so a second open is refused even in the process that
  // holds it.
  EXPECT_FALSE(FreeForOthers(path));
  std::ifstream file(path);
  long pid = 0;
  file >> pid;
  EXPECT_EQ(pid, getpid());
  std::filesystem::remove_all(directory);
}

TEST(SiteLock, ADirectoryWithoutALockFileIsNoHolder) {
  const std::string directory = TemporaryDirectory();
  EXPECT_FALSE(HoldSite(directory + "/missing", kLock));
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace platform

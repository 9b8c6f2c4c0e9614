/*
 * Runs the file layer against real files in a new temporary directory for each fixture test, and
 * checks the outcome by other means: streams, directory listings and stat. Tests set the scene
 * with Put, pass backslash paths from Dos, often in another letter case than on disk, then compare
 * contents, names and modes through Get, Entries and Mode. Failures are compared as condition
 * codes, which ConditionOf takes from the thrown FileError.
 */
#include "platform/core/files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and it holds
    // the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "korvo-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string At(const std::string& relative) const { return (root_ / relative).string(); }
  // The same path as the board writes it, with backslashes.
  std::string Dos(const std::string& relative) const {
    // The whole absolute path is turned round, temporary directory included, so the lookup has to
    // walk it from the root. An empty argument gives the directory itself with a trailing
    // backslash.
    std::string path = At(relative);
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  void Put(const std::string& relative, const std::string& bytes) const {
    // The stream is a temporary object: it is flushed and closed at the end of the statement, so
    // the bytes are in the file before the next step. An existing file is replaced.
    std::ofstream(At(relative), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names directly in the test directory, subdirectories included, spelled as on disk. Comparing
  // the full set shows both a leftover temporary file and a second file that differs only in case.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) names.insert(entry.path().filename());
    return names;
  }
  unsigned Mode(const std::string& relative) const {
    struct stat st;
    EXPECT_EQ(::stat(At(relative).c_str(), &st), 0);
    return st.st_mode & 0777;
  }

  fs::path root_;
};

// Gives the condition code of the FileError, or 0 when nothing was thrown. Any other exception
// passes through and fails the test.
template <typename F>
int ConditionOf(F&& operation) {
  try {
    operation();
  } catch (const FileError& e) {
    return e.code;
  }
  return 0;
}

TEST_F(FilesTest, HostPathFindsNamesIgnoringCaseAndKeepsNewNames) {
  fs::create_directories(At("Data/Sub"));
  Put("Data/Korvo.cfg", "x");
  Put("both.txt", "lower");
  // Needs a file system that tells case apart, or this would overwrite both.txt. "B" (0x42) sorts
  // before "b" (0x62), which is why Both.Txt resolves to BOTH.TXT below.
  Put("BOTH.TXT", "upper");

  const struct {
    std::string dos;
    std::string host;
  } cases[] = {
      {"DATA\\KORVO.CFG", "Data/Korvo.cfg"},
      {"data\\sub", "Data/Sub"},
      {"DATA\\SUB\\NEW.TXT", "Data/Sub/NEW.TXT"},    // new file in a found directory
      {"MISSING\\KORVO.CFG", "MISSING/KORVO.CFG"},   // nothing below a missing directory
      {"both.txt", "both.txt"},                      // an exact name wins
      {"Both.Txt", "BOTH.TXT"},                      // else the lowest in byte order
      {"DATA\\", "Data/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HostPath(Dos(c.dos)), At(c.host)) << c.dos;
  }
}

TEST_F(FilesTest, RelativePathsAreLookedUpInTheCurrentDirectory) {
  fs::create_directories(At("Data"));
  Put("Data/Korvocfg.dat", "config");
  // The current directory belongs to the whole process, so it is put back before TearDown removes
  // the one entered here.
  const auto previous = fs::current_path();
  ASSERT_TRUE(ChangeDirectory(Dos("")));
  EXPECT_EQ(HostPath("DATA\\KORVOCFG.DAT"), "Data/Korvocfg.dat");
  // Taken relative to the directory entered above, and found as "Data".
  ASSERT_TRUE(ChangeDirectory("data"));
  EXPECT_EQ(ReadWholeFile("KORVOCFG.DAT"), "config");
  EXPECT_FALSE(ChangeDirectory("NOWHERE"));
  fs::current_path(previous);
}

TEST_F(FilesTest, MissingFilesAreReportedWithoutErrors) {
  EXPECT_FALSE(FileExists(Dos("NONE.DAT")));
  EXPECT_EQ(FileSize(Dos("NONE.DAT")), std::nullopt);
  EXPECT_EQ(ReadWholeFile(Dos("NONE.DAT")), std::nullopt);
  // A missing directory on the way also counts as a missing file when reading, while a rewrite
  // there throws 53.
  EXPECT_EQ(ReadWholeFile(Dos("NODIR\\NONE.DAT")), std::nullopt);
  EXPECT_FALSE(RemoveFile(Dos("NONE.DAT")));
  EXPECT_FALSE(RenameFile(Dos("NONE.DAT"), Dos("OTHER.DAT")));

  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after "a".
  Put("some.dat", std::string("a\0b", 3));
  EXPECT_TRUE(FileExists(Dos("SOME.DAT")));
  EXPECT_EQ(FileSize(Dos("SOME.DAT")), 3);
  EXPECT_EQ(ReadWholeFile(Dos("SOME.DAT")), std::string("a\0b", 3));
}

TEST_F(FilesTest, RenameAndRemoveFindNamesIgnoringCase) {
  Put("tempuser", "index");
  Put("korvousr.ref", "old index");
  // The target name is looked up as well: the file becomes korvousr.ref, the spelling on disk,
  // instead of a new KORVOUSR.REF beside it.
  EXPECT_TRUE(RenameFile(Dos("TEMPUSER"), Dos("KORVOUSR.REF")));
  EXPECT_EQ(Entries(), std::set<std::string>{"korvousr.ref"});
  EXPECT_EQ(Get("korvousr.ref"), "index");
  EXPECT_TRUE(RemoveFile(Dos("KORVOUSR.REF")));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, RewriteReplacesTheFileAndLeavesNoTemporaryFile) {
  Put("korvocon.dat", "old contents that are longer");
  ::chmod(At("korvocon.dat").c_str(), 0640);
  RewriteWholeFile(Dos("KORVOCON.DAT"), "new\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"korvocon.dat"});
  EXPECT_EQ(Get("korvocon.dat"), "new\r\n");
  // The rename puts a new file in place of the old one, so the old mode survives only if the
  // rewrite carries it over.
  EXPECT_EQ(Mode("korvocon.dat"), 0640u);

  RewriteWholeFile(Dos("FRESH.DAT"), "");
  EXPECT_EQ(Entries(), (std::set<std::string>{"korvocon.dat", "FRESH.DAT"}));
  EXPECT_EQ(Get("FRESH.DAT"), "");
}

TEST_F(FilesTest, RewriteForTheOwnerOnlyIsPrivateEvenOverAnOpenFile) {
  Put("users.dat", "old");
  ::chmod(At("users.dat").c_str(), 0644);
  RewriteWholeFile(Dos("USERS.DAT"), "secret", /*ownerOnly=*/true);
  // ownerOnly wins over the mode of the old file, which a plain rewrite would have kept.
  EXPECT_EQ(Mode("users.dat"), 0600u);
  RewriteWholeFile(Dos("NEWUSERS.DAT"), "secret", /*ownerOnly=*/true);
  EXPECT_EQ(Mode("NEWUSERS.DAT"), 0600u);
}

TEST_F(FilesTest, FailedRewriteKeepsTheOldFileAndRemovesItsTemporary) {
  fs::create_directories(At("KORVOBUL.DAT/inside"));  // cannot be replaced by a file
  EXPECT_EQ(ConditionOf([&] { RewriteWholeFile(Dos("KORVOBUL.DAT"), "x"); }), 75);
  EXPECT_EQ(Entries(), std::set<std::string>{"KORVOBUL.DAT"});
  EXPECT_TRUE(fs::is_directory(At("KORVOBUL.DAT/inside")));

  EXPECT_EQ(ConditionOf([&] { RewriteWholeFile(Dos("NODIR\\FILE.DAT"), "x"); }), 53);
}

TEST_F(FilesTest, RecordsBeyondTheEndReadAsZerosAndWritesExtend) {
  RecordFile file;
  file.Open(Dos("KORVOUSR.HDR"), 4);
  EXPECT_EQ(file.RecordCount(), 0);
  EXPECT_EQ(file.Read(7), std::string(4, '\0'));

  file.Write(3, "CCCC");
  // Record 3 starts at byte (3 - 1) * 4 = 8, so the file is now 12 bytes long. A count of 3 also
  // shows that reading record 7 did not extend it.
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(file.Read(1), std::string(4, '\0'));
  EXPECT_EQ(file.Read(3), "CCCC");
  file.Write(1, "A");  // a short record is filled with zeros
  file.Close();
  EXPECT_EQ(Get("KORVOUSR.HDR"), std::string("A\0\0\0\0\0\0\0CCCC", 12));
}

TEST_F(FilesTest, PartialLastRecordReadsFilledWithZeros) {
  Put("part.dat", "ABCDEF");
  RecordFile file;
  file.Open(Dos("PART.DAT"), 4);
  // Only whole records count: 6 / 4 = 1. Record 2 can still be read, from byte 4, with its two
  // missing bytes as zeros.
  EXPECT_EQ(file.RecordCount(), 1);
  EXPECT_EQ(file.Read(2), std::string("EF\0\0", 4));
}

TEST_F(FilesTest, OpeningNeverShortensAnExistingFile) {
  Put("korvomsg.hdr", std::string(40, 'x'));
  RecordFile file;
  file.Open(Dos("KORVOMSG.HDR"), 10);
  file.Write(2, std::string(10, 'y'));
  file.Close();
  EXPECT_EQ(Get("korvomsg.hdr"), std::string(10, 'x') + std::string(10, 'y') + std::string(20, 'x'));
}

TEST_F(FilesTest, WriteRunWritesEveryRecordAcrossBlocks) {
  Put("run.dat", "FIRST...");
  RecordFile file;
  file.Open(Dos("RUN.DAT"), 8);
  const std::int64_t count = 300000;  // 2.4 MB: more than one block
  file.WriteRun(2, count, "abcdefgh");
  // A count of zero writes nothing, so record 5 keeps its contents.
  file.WriteRun(5, 0, "zzzzzzzz");
  EXPECT_EQ(file.RecordCount(), count + 1);
  file.Close();

  const std::string bytes = Get("run.dat");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(count + 1) * 8);
  EXPECT_EQ(bytes.substr(0, 8), "FIRST...");
  // Byte 8 is the start of record 2, the first one of the run. The ASSERT stops at the first wrong
  // record instead of reporting thousands.
  for (std::size_t at = 8; at < bytes.size(); at += 8) {
    ASSERT_EQ(bytes.compare(at, 8, "abcdefgh"), 0) << "record " << at / 8 + 1;
  }
}

TEST_F(FilesTest, OwnerOnlyRecordFileIsPrivate) {
  RecordFile file;
  file.Open(Dos("KORVOUSR.HDR"), 76, /*ownerOnly=*/true);
  file.Close();
  EXPECT_EQ(Mode("KORVOUSR.HDR"), 0600u);

  Put("old.hdr", "x");
  ::chmod(At("old.hdr").c_str(), 0644);
  file.Open(Dos("OLD.HDR"), 76, /*ownerOnly=*/true);
  EXPECT_EQ(Mode("old.hdr"), 0600u);
}

TEST_F(FilesTest, OwnerOnlyAppendFileIsPrivate) {
  AppendToFile(Dos("NEWUSER.LOG"), "line\r\n", /*ownerOnly=*/true);
  EXPECT_EQ(Mode("NEWUSER.LOG"), 0600u);

  Put("activity.log", "old\r\n");
  ::chmod(At("activity.log").c_str(), 0644);
  AppendFile log;
  log.Open(Dos("ACTIVITY.LOG"), /*ownerOnly=*/true);
  log.Write("new\r\n");
  log.Close();
  EXPECT_EQ(Mode("activity.log"), 0600u);
  // Tightening the mode must not cost the log its earlier lines.
  EXPECT_EQ(Get("activity.log"), "old\r\nnew\r\n");
}

// A match needs a name before ".~", digits, a dot and digits again. The ten-digit number is
// refused although it would fit in an int.
TEST(TemporaryWriter, NamesTheWriterOfARewritesTemporaryFile) {
  const struct {
    const char* name;
    std::optional<int> writer;
  } cases[] = {
      {"KORVOCFG.DAT.~1234.0", 1234}, {"TEMPUSER.~7.12", 7},  {"KORVOCFG.DAT", std::nullopt},
      {"A.~12", std::nullopt},        {"A.~.1", std::nullopt}, {"A.~12.", std::nullopt},
      {"A.~1x.2", std::nullopt},      {".~1.2", std::nullopt}, {"A.~1234567890.1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryWriter(c.name), c.writer) << c.name;
}

TEST_F(FilesTest, LeftoverTemporariesOfDeadWritersAndOfThisProcessGo) {
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  // _exit leaves the child at once, without running the test program's exit handlers or flushing
  // its copied buffers.
  if (dead == 0) ::_exit(0);
  // Until it is waited for, an ended child still holds its process id and could pass for a running
  // writer.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string own = "KORVOCFG.DAT.~" + std::to_string(::getpid()) + ".0";
  const std::string killed = "KORVOCON.DAT.~" + std::to_string(dead) + ".3";
  // The parent process stands for a writer that is still running, so its file has to stay.
  const std::string running = "FILESDIR.TXT.~" + std::to_string(::getppid()) + ".1";
  for (const std::string& name : {own, killed, running, std::string("KORVOCFG.DAT"), std::string("NOTES.~1")}) {
    Put(name, "x");
  }
  const std::vector<std::string> removed = RemoveLeftoverTemporaries(Dos(""));
  // Compared as sets, because the order of the returned names is not promised.
  EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), (std::set<std::string>{own, killed}));
  EXPECT_EQ(Entries(), (std::set<std::string>{running, "KORVOCFG.DAT", "NOTES.~1"}));
}

TEST_F(FilesTest, ErrorsCarryTheBoardsConditionCodes) {
  RecordFile closed;
  EXPECT_EQ(ConditionOf([&] { closed.Read(1); }), 52);
  EXPECT_EQ(ConditionOf([&] { closed.Write(1, "x"); }), 52);
  EXPECT_EQ(ConditionOf([&] { closed.WriteRun(1, 5, "x"); }), 52);
  AppendFile closedLog;
  EXPECT_EQ(ConditionOf([&] { closedLog.Write("x"); }), 52);

  RecordFile file;
  file.Open(Dos("R.DAT"), 4);
  EXPECT_EQ(ConditionOf([&] { file.Read(0); }), 63);
  EXPECT_EQ(ConditionOf([&] { file.Write(-1, "x"); }), 63);

  // Opening can create a file but not the directory it belongs in, hence 53; a directory in the
  // file's place gives 75.
  EXPECT_EQ(ConditionOf([&] { file.Open(Dos("NODIR\\R.DAT"), 4); }), 53);
  fs::create_directories(At("adir"));
  EXPECT_EQ(ConditionOf([&] { file.Open(Dos("ADIR"), 4); }), 75);

  // A full disk.
  RecordFile full;
  // On Linux every write to /dev/full fails for lack of space, so no disk has to be filled.
  full.Open("/dev/full", 4);
  EXPECT_EQ(ConditionOf([&] { full.Write(1, "abcd"); }), 61);
  EXPECT_EQ(ConditionOf([&] { full.WriteRun(1, 10, "abcd"); }), 61);
  EXPECT_EQ(ConditionOf([&] { AppendToFile("/dev/full", "line\r\n"); }), 61);
}

TEST_F(FilesTest, AppendsReachTheFileAsTheyAreWritten) {
  AppendToFile(Dos("ACTIVITY.LOG"), "one\r\n");
  AppendFile log;
  log.Open(Dos("activity.log"));
  log.Write("two\r\n");
  // Read while the log is still open: the line must have reached the file without waiting for
  // Close.
  EXPECT_EQ(Get("ACTIVITY.LOG"), "one\r\ntwo\r\n");
  log.Close();
  EXPECT_EQ(Entries(), std::set<std::string>{"ACTIVITY.LOG"});
}

TEST_F(FilesTest, ReadOnlyRecordFileNeitherCreatesNorWrites) {
  RecordFile file;
  EXPECT_EQ(ConditionOf([&] { file.OpenReadOnly(Dos("KORVOUSR.HDR"), 76); }), 53);
  EXPECT_TRUE(Entries().empty());

  Put("korvomsg.hdr", "ABCDEFGH");
  ::chmod(At("korvomsg.hdr").c_str(), 0644);
  file.OpenReadOnly(Dos("KORVOMSG.HDR"), 4);
  // Three records of 4 bytes from a file of 8: the third lies beyond the end and reads as zeros.
  EXPECT_EQ(file.ReadRun(1, 3), std::string("ABCDEFGH\0\0\0\0", 12));
  EXPECT_NE(ConditionOf([&] { file.Write(1, "wxyz"); }), 0);
  file.Close();
  EXPECT_EQ(Get("korvomsg.hdr"), "ABCDEFGH");
  EXPECT_EQ(Mode("korvomsg.hdr"), 0644u);
}

TEST_F(FilesTest, ExamineTellsKindPermissionsAndIdentity) {
  EXPECT_FALSE(ExamineFile(Dos("NONE.DAT")).has_value());
  Put("tool", "#!/bin/sh\n");
  ::chmod(At("tool").c_str(), 0750);
  fs::create_directories(At("ansi"));

  const auto tool = ExamineFile(Dos("TOOL"));
  ASSERT_TRUE(tool.has_value());
  EXPECT_TRUE(tool->regular);
  EXPECT_FALSE(tool->directory);
  EXPECT_EQ(tool->permissions, 0750u);

  const auto ansi = ExamineFile(Dos("ANSI"));
  // A second path to the same directory; device and inode have to agree even though the paths
  // differ.
  const auto same = ExamineFile(Dos("ANSI") + "\\.");
  ASSERT_TRUE(ansi.has_value() && same.has_value());
  EXPECT_TRUE(ansi->directory);
  EXPECT_EQ(ansi->inode, same->inode);
  EXPECT_EQ(ansi->device, same->device);
  EXPECT_NE(ansi->inode, tool->inode);
}

}  // namespace
}  // namespace platform

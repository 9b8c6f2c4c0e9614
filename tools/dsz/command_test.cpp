/*
 * Runs PlanCommand on whole command lines and compares the resulting program words, or expects
 * Refused. The fixture makes a real directory tree and changes into it, because the path checks
 * look at the disk and at the current directory. That directory belongs to the whole process, so
 * it is restored after each case.
 */
#include "tools/dsz/command.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dsz {
namespace {

namespace fs = std::filesystem;

// The space added at the end flushes the last word. Runs of spaces yield no empty words, so "ha on
// rc" gives three; a path with a space in it would come apart.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A transfer directory (current while each case runs) holding ONE.ZIP,
// two.zip and a link leading out of it.
class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvo-dsz-XXXXXX").string();
    // mkdtemp writes the final name over the X's in `pattern` itself, hence the mutable data().
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "FILES");
    fs::create_directories(root_ / "SECRET");
    std::ofstream(root_ / "FILES" / "ONE.ZIP") << "1";
    // Lower case on disk but asked for as TWO.ZIP, while ONE.ZIP is also asked for as one.zip, so
    // case is ignored in both directions.
    std::ofstream(root_ / "FILES" / "two.zip") << "2";
    std::ofstream(root_ / "SECRET" / "PW.TXT") << "x";
    fs::create_symlink(root_ / "SECRET" / "PW.TXT", root_ / "FILES" / "LINK.TXT");
    saved_ = fs::current_path();
    fs::current_path(root_ / "FILES");
    dir_ = (root_ / "FILES").string();
  }
  void TearDown() override {
    // Leave the tree before deleting it, or the process would be left in a directory that no
    // longer exists.
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  fs::path root_, saved_;
  std::string dir_;
};

TEST_F(CommandTest, EachCommandLineBecomesItsLrzszProgram) {
  struct Case {
    std::string line;
    std::vector<std::string> program;
    bool senderNames;
    bool marksTaken = false;
  };
  const std::vector<Case> cases = {
      {"sx " + dir_ + "\\ONE.ZIP", {"sx", "-R", "-q", "--", "ONE.ZIP"}, false},
      {"sb -k " + dir_ + "\\one.zip TWO.ZIP", {"sb", "-R", "-q", "-k", "--", "ONE.ZIP", "two.zip"},
       false},
      {"sz " + dir_ + "\\ONE.ZIP TWO.ZIP", {"sz", "-R", "-q", "--", "ONE.ZIP", "two.zip"}, false},
      {"ha on  rc -y " + dir_ + "\\NEW.ZIP", {"rx", "-q", "-c", "-y", "--", "NEW.ZIP"}, false},
      {"ha bo rb " + dir_, {"rb", "-q"}, true},
      {"rz -r " + dir_, {"rz", "-q", "-r"}, true, true},
  };
  for (const Case& c : cases) {
    // PlanCommand starts no program, so these cases do not need lrzsz installed.
    const Plan plan = PlanCommand(Words(c.line));
    EXPECT_EQ(plan.program, c.program) << c.line;
    EXPECT_EQ(plan.senderNames, c.senderNames) << c.line;
    EXPECT_EQ(plan.marksTaken, c.marksTaken) << c.line;
  }
  EXPECT_EQ(PlanCommand(Words("ha bo rb " + dir_)).handshake, "bo");
}

TEST_F(CommandTest, PathsOutsideTheTransferDirectoryAndUnknownWordsAreRefused) {
  const std::string secret = (root_ / "SECRET").string();
  // The paths fail at different checks: "..\SECRET" already resolves to another directory, while
  // LINK.TXT has the right directory and is caught only when the link itself is resolved.
  for (const std::string& line : {
           "sz " + secret + "\\PW.TXT",          // another directory
           "sz " + dir_ + "\\..\\SECRET\\PW.TXT",
           "sz " + dir_ + "\\LINK.TXT",         // a link leading out
           "sz " + dir_ + "\\",                 // no name at all
           "sx " + dir_ + "\\ONE.ZIP TWO.ZIP",  // XMODEM sends one file
           "ha on  rc -y " + dir_ + "\\",       // XMODEM receives a named file
           "ha on  rc -y " + dir_ + "\\one.zip",  // never in place of a file there
           "rz -r " + secret,
           "rz -Z " + dir_,                     // an option lrzsz is not given
           "ha up rz " + dir_,
           std::string("format c:"),
       }) {
    EXPECT_THROW(PlanCommand(Words(line)), Refused) << line;
  }
}

}  // namespace
}  // namespace dsz

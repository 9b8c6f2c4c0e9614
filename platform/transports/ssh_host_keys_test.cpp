/*
 * Runs LoadHostKeys against real files in a temporary directory that is made anew for each test
 * and removed afterwards. The tests look at both sides of a load: the keys returned, compared
 * through libssh, and the bytes and permission bits left on disk. Between them they cover a first
 * start, a file with too wide permissions and a file that holds no key.
 */
#include "platform/transports/ssh_host_keys.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HostKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so it needs a writable string, and root_ is set only
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "korvo-keys-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string At(const std::string& name) const { return (root_ / name).string(); }
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(At(name), std::ios::binary) << bytes;
  }
  unsigned Mode(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::stat(At(name).c_str(), &st), 0) << name;
    // Drops the file type but keeps the setuid, setgid and sticky bits, so comparing with 0600
    // allows no extra bit.
    return st.st_mode & 07777;
  }

  fs::path root_;
};

// Keeps a umask that would leave new files open to everybody.
class OpenUmask {
 public:
  // With a umask of 0 nothing is masked off, so a 0600 result must come from the code under test.
  // umask returns the previous value, which the destructor puts back.
  OpenUmask() : saved_(::umask(0)) {}
  ~OpenUmask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

TEST_F(HostKeysTest, FirstStartMakesPrivateKeysThatLaterStartsReuse) {
  std::vector<SshKey> first;
  {
    OpenUmask open;
    first = LoadHostKeys(root_.string());
  }
  ASSERT_EQ(first.size(), std::size(kHostKeyKinds));
  std::vector<std::string> files;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const HostKeyKind& kind = kHostKeyKinds[i];
    EXPECT_EQ(ssh_key_type(first[i].get()), kind.type) << kind.fileName;
    EXPECT_TRUE(ssh_key_is_private(first[i].get())) << kind.fileName;
    EXPECT_EQ(Mode(kind.fileName), 0600u) << kind.fileName;
    files.push_back(Get(kind.fileName));
  }

  const std::vector<SshKey> again = LoadHostKeys(root_.string());
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(ssh_key_cmp(first[i].get(), again[i].get(), SSH_KEY_CMP_PRIVATE), 0) << kHostKeyKinds[i].fileName;
    EXPECT_EQ(Get(kHostKeyKinds[i].fileName), files[i]) << kHostKeyKinds[i].fileName;
  }
  // One directory entry per kind: a leftover temporary file would make the count too high.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()),
            static_cast<long>(std::size(kHostKeyKinds)));
}

TEST_F(HostKeysTest, AKeyOthersCanReadIsMadeOwnerOnlyAndKept) {
  const std::vector<SshKey> made = LoadHostKeys(root_.string());
  const std::string name = kHostKeyKinds[0].fileName;
  const std::string before = Get(name);
  ASSERT_EQ(::chmod(At(name).c_str(), 0644), 0);

  const std::vector<SshKey> loaded = LoadHostKeys(root_.string());
  EXPECT_EQ(Mode(name), 0600u);
  EXPECT_EQ(Get(name), before);
  EXPECT_EQ(ssh_key_cmp(made[0].get(), loaded[0].get(), SSH_KEY_CMP_PRIVATE), 0);
}

TEST_F(HostKeysTest, AnUnreadableKeyIsAnErrorAndIsLeftAlone) {
  const std::string name = kHostKeyKinds[0].fileName;
  // The second case is a file that exists but is empty, which must be refused like damaged text
  // and not taken for a missing key.
  for (const std::string& bytes : {std::string("not a key\n"), std::string()}) {
    Put(name, bytes);
    try {
      LoadHostKeys(root_.string());
      // Reached only if nothing was thrown; it records the failure and lets the loop go on.
      ADD_FAILURE() << "a damaged key was taken: " << bytes;
    } catch (const FileError& error) {
      EXPECT_EQ(error.code, 57);
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
    EXPECT_EQ(Get(name), bytes);
  }
}

}  // namespace
}  // namespace platform

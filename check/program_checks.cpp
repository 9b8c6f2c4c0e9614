#include "check/program_checks.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace check {

namespace {

constexpr std::uint32_t kAnyExecuteBit = 0111;
// The search list a program start uses when PATH is not set.
constexpr std::string_view kDefaultPath = "/bin:/usr/bin";

struct Program {
  const char* name;
  const char* use;
  const char* fix;
};

const char kToolsFix[] =
    "put the board's tools on the PATH (PATH=<prefix>/lib/korvo-bbs/tools:$PATH, or tools/ of the "
    "sources), or copy the program into this directory";
const char kLrzszFix[] = "install lrzsz (apt-get install lrzsz)";

const Program kPrograms[] = {
    {"DSZ", "file transfers fail", kToolsFix},
    {"DOOR1", "the archive viewer fails", kToolsFix},
    {"DROPDOS", "the sysop's DOS shell fails", kToolsFix},
    {"sz", "the DSZ stand-in cannot send files (lrzsz)", kLrzszFix},
    {"rz", "the DSZ stand-in cannot receive files (lrzsz)", kLrzszFix},
};

std::vector<std::string> SearchDirectories() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? std::string_view(path) : kDefaultPath;
  std::vector<std::string> directories{"."};
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    directories.emplace_back(entry.empty() ? "." : entry);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return directories;
}

bool Found(const std::string& name, const std::vector<std::string>& directories) {
  for (const std::string& directory : directories) {
    try {
      const auto status = platform::ExamineFile(directory + "/" + name);
      if (status && status->regular && (status->permissions & kAnyExecuteBit) != 0) return true;
    } catch (const platform::FileError&) {
      // A PATH entry this user may not search holds nothing the board could start.
    }
  }
  return false;
}

}  // namespace

void CheckExternalPrograms(Findings& findings) {
  const std::vector<std::string> directories = SearchDirectories();
  for (const Program& program : kPrograms) {
    if (Found(program.name, directories)) continue;
    findings.Add(program.name,
                 std::string("no executable file of this name on the PATH or in this directory; ") + program.use,
                 program.fix);
  }
}

}  // namespace check

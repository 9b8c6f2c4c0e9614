#include "check/privacy_checks.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "formats/site_files.h"
#include "platform/core/files.h"
#include "platform/core/line_target.h"
#include "platform/transports/ssh_host_keys.h"

namespace check {

namespace {

constexpr std::uint32_t kGroupAndOthers = 077;

struct PrivateFile {
  const char* name;
  const char* holds;
};

const PrivateFile kPrivateFiles[] = {
    {formats::kUserFile, "every user's password"},
    {formats::kNameIndexFile, "every user's name"},
    {formats::kMessageHeaderFile, "the headers of private mail"},
    {formats::kMessageTextFile, "the text of private mail"},
    {formats::kNewUserLogFile, "new users' names and phone numbers"},
    {formats::kCallersListFile, "today's callers"},
    {formats::kActivityLogFile, "every call's events"},
};

std::string Octal(std::uint32_t permissions) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(permissions));
  return text;
}

// A finding when the file exists and its group or others may use it.
void CheckOwnerOnly(const std::string& name, const std::string& holds, Findings& findings) {
  const auto status = platform::ExamineFile(name);
  if (!status || !status->regular || (status->permissions & kGroupAndOthers) == 0) return;
  findings.Add(name, "open to others than its owner (mode " + Octal(status->permissions) + "), and it holds " + holds,
               "chmod 600 " + name);
}

// The board opens the line of its configured port only.
bool LineIsSsh(const Site& site) {
  try {
    return platform::ConfiguredLineTarget(site.modem.MPORT).kind == platform::LineTarget::Kind::kSsh;
  } catch (const platform::FileError&) {
    return false;  // a port or line value that the board itself refuses at its start
  }
}

}  // namespace

void CheckPrivateFiles(Findings& findings) {
  for (const PrivateFile& file : kPrivateFiles) CheckOwnerOnly(file.name, file.holds, findings);
}

void CheckSshHostKeys(const Site& site, Findings& findings) {
  const bool sshLine = LineIsSsh(site);
  for (const platform::HostKeyKind& kind : platform::kHostKeyKinds) {
    const std::string name = kind.fileName;
    const std::string type = platform::HostKeyTypeName(kind);
    if (!platform::FileExists(name)) {
      // The first start on an ssh: line makes a missing key, in the data
      // directory; where it cannot write, the line cannot open.
      if (sshLine && ::access(".", W_OK) != 0) {
        findings.Add(name, "missing, and the SSH line cannot make it: the board may not write this directory",
                     "let the board's user write the data directory, or put the key back from a backup");
      }
      continue;
    }
    CheckOwnerOnly(name, "the board's private " + type + " SSH host key", findings);
    std::optional<std::string> pem;
    try {
      pem = platform::ReadWholeFile(name);
    } catch (const platform::FileError& error) {
      findings.Add(name, std::string("cannot be read (") + error.what() + "), so the SSH line cannot open",
                   "give it to the board's user (chown, then chmod 600 " + name + ")");
      continue;
    }
    if (pem && !platform::ImportHostKey(kind, *pem)) {
      findings.Add(name, "holds no " + type + " private key that the SSH line can load, so the line cannot open",
                   "restore it from a backup, or move it away to have a new one made (callers' clients then "
                   "warn of a changed host key)");
    }
  }
}

}  // namespace check

/*
 * Looks up each program of a fixed table and reports those not found, with what stops working and
 * how to cure it. Nothing is started: an executable file of the right name is enough to pass.
 */
#include "check/program_checks.h"

#include <string>

#include "platform/programs/external_program.h"

namespace check {

namespace {

struct Program {
  const char* name;
  // Follows a semicolon in the finding's text, so it is a lower-case phrase without a full stop.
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

}  // namespace

void CheckExternalPrograms(Findings& findings) {
  for (const Program& program : kPrograms) {
    if (platform::FindProgram(program.name, /*searchCurrentDirectory=*/true)) continue;
    findings.Add(program.name,
                 std::string("no executable file of this name on the PATH or in this directory; ") + program.use,
                 program.fix);
  }
}

}  // namespace check

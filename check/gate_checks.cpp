#include "check/gate_checks.h"

#include <optional>
#include <string>
#include <vector>

#include "formats/gate_settings.h"
#include "platform/core/files.h"
#include "platform/line/gate.h"

namespace check {

void CheckGateSettings(Findings& findings) {
  const std::string file(formats::kGateSettingsFile);
  const std::optional<std::string> text = platform::ReadWholeFile(file);
  if (!text) return;
  std::vector<formats::SettingsProblem> problems;
  platform::ParseCheckedGateSettings(*text, &problems);
  for (const auto& problem : problems) {
    const bool address = problem.why.find("is not an address") != std::string::npos;
    const bool origin = problem.why.starts_with("origin ");
    findings.Add(file, "line " + std::to_string(problem.line) + ": " + problem.why + "; the board ignores it",
                 address ? "give a numeric address (192.0.2.7, 2001:db8::7) or address/bits (192.0.2.0/24)"
                 : origin ? "give the page's origin as the browser sends it (https://bbs.example.org)"
                          : "write it as NAME = VALUE with one of limit, limit48, window, ban, silence, allow, "
                            "deny, origin (see bbs(8))");
  }
}

}  // namespace check

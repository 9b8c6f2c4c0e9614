/*
 * Checks the gate settings in two passes, as two kinds of mistake surface at different points:
 * parsing reports lines it cannot understand, and building a gate from the result reports bad
 * addresses. A missing file ends the check without a finding.
 */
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
  std::vector<formats::SettingsProblem> lineProblems;
  const formats::GateSettings settings = formats::ParseGateSettings(*text, &lineProblems);
  for (const auto& problem : lineProblems) {
    findings.Add(file, "line " + std::to_string(problem.line) + ": " + problem.why + "; the board ignores it",
                 "write it as NAME = VALUE with one of limit, window, ban, silence, allow, deny (see bbs(8))");
  }
  std::vector<std::string> addressProblems;
  // Built only for the problems its constructor collects; the gate itself is not used.
  const platform::Gate gate(settings, &addressProblems);
  for (const auto& problem : addressProblems) {
    findings.Add(file, problem + "; the board ignores it",
                 "give a numeric address (192.0.2.7, 2001:db8::7) or address/bits (192.0.2.0/24)");
  }
}

}  // namespace check

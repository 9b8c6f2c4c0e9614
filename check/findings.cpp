/*
 * Keeps findings in the order in which the checks add them, moving the strings into the list, and
 * prints them in that order.
 */
#include "check/findings.h"

#include <utility>

namespace check {

void Findings::Add(std::string file, std::string problem, std::string fix) {
  all_.push_back({std::move(file), std::move(problem), std::move(fix)});
}

void PrintFindings(const Findings& findings, std::FILE* out) {
  for (const Finding& finding : findings.All()) {
    std::fprintf(out, "%s: %s\n    fix: %s\n", finding.file.c_str(), finding.problem.c_str(),
                 finding.fix.c_str());
  }
}

}  // namespace check

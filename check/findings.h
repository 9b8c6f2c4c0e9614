// What bbscheck found. Every finding names the file it concerns, says what
// is wrong and gives the fix in one line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace check {

struct Finding {
  std::string file;
  std::string problem;
  std::string fix;
};

class Findings {
 public:
  void Add(std::string file, std::string problem, std::string fix);
  const std::vector<Finding>& All() const { return all_; }
  bool Empty() const { return all_.empty(); }

 private:
  std::vector<Finding> all_;
};

// "FILE: problem" and an indented "fix: ..." line for each finding.
void PrintFindings(const Findings& findings, std::FILE* out);

}  // namespace check

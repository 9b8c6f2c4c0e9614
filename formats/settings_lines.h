// The lines of a sysop's "name = value" settings file (GATE.CFG,
// OFFLINE.CFG): one setting a line, blanks and text from "#" on left out,
// names in any case. Each file's own reader gives the values their meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

// A line that could not be read, and why; the setting keeps its value.
struct SettingsProblem {
  int line = 0;  // from 1
  std::string why;
};

struct SettingLine {
  int number = 0;          // 1-based line of the file
  bool setting = true;     // false: the line is no NAME = VALUE
  std::string name;        // lower case
  std::string_view value;  // spaces around it left out
};

// Every line of `text` that is not blank or a comment, in order.
std::vector<SettingLine> ReadSettingLines(std::string_view text);

// The problem of a line that is no setting.
inline constexpr std::string_view kNotASetting = "expected NAME = VALUE";

// `text` without the spaces (and tabs) around it.
std::string_view TrimSpaces(std::string_view text);

}  // namespace formats

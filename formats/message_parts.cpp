/*
 * Breaks long lines at spaces and deals the lines out to numbered messages. BaseLines wraps
 * through WrapLines and then fills blank lines. SplitIntoParts does no wrapping itself, so its
 * line count is right only for lines already fitted to the base.
 */
#include "formats/message_parts.h"

#include <algorithm>

namespace formats {

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> wrapped;
  // With a width of 0 the hard cut below would take nothing off the line and the loop would not
  // end.
  width = std::max<std::size_t>(width, 1);
  for (const std::string& whole : lines) {
    std::string_view line = whole;
    while (line.size() > width) {
      // The last space within the width (a space right after it counts:
      // the first `width` characters then fit whole).
      std::size_t space = line.substr(0, width + 1).rfind(' ');
      // Breaking at a space in column 0 would give an empty line, so such a line is cut hard and
      // keeps its space.
      if (space == std::string_view::npos || space == 0) {
        wrapped.emplace_back(line.substr(0, width));
        line.remove_prefix(width);
        continue;
      }
      wrapped.emplace_back(line.substr(0, space));
      // Takes one space only; of two in a row the first stays at the end of the line before.
      line.remove_prefix(space + 1);
    }
    wrapped.emplace_back(line);
  }
  return wrapped;
}

std::vector<std::string> BaseLines(const std::vector<std::string>& lines) {
  std::vector<std::string> kept = WrapLines(lines);
  // Runs after the wrap, which can make empty lines itself: 75 letters and one space leave an
  // empty rest.
  for (std::string& line : kept) {
    if (line.empty()) line = " ";
  }
  if (kept.empty()) kept.emplace_back(" ");
  return kept;
}

std::vector<MessagePart> SplitIntoParts(std::string_view subject, const std::vector<std::string>& lines,
                                        std::size_t maxLines, std::size_t subjectWidth) {
  maxLines = std::max<std::size_t>(maxLines, 1);
  if (lines.size() <= maxLines) return {{std::string(subject.substr(0, subjectWidth)), lines}};
  // Rounds up: 250 lines at 99 give 348 / 99 = 3 parts.
  const std::size_t count = (lines.size() + maxLines - 1) / maxLines;
  std::vector<MessagePart> parts;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string suffix = " (" + std::to_string(i + 1) + "/" + std::to_string(count) + ")";
    // The room shrinks as the numbers grow: of 30 characters " (1/13)" leaves 23 and " (13/13)"
    // leaves 22.
    const std::size_t room = subjectWidth > suffix.size() ? subjectWidth - suffix.size() : 0;
    std::string_view stem = subject.substr(0, std::min(subject.size(), room));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(i * maxLines);
    const auto end = lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), (i + 1) * maxLines));
    parts.push_back({std::string(stem) + suffix, std::vector<std::string>(begin, end)});
  }
  return parts;
}

}  // namespace formats

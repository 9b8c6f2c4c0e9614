// A text from outside (an FTN message, an offline reply) fitted to the
// message base: lines of at most 75 characters, wrapped at a space, and
// at most the site's lines per message, the rest going to further
// messages whose subjects end in " (1/3)", " (2/3)" ... Nothing of the
// text is lost: a line is broken only where it is too long, at its last
// space that fits (that space is the break), a word longer than a line
// across lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/message_header.h"

namespace formats {

inline constexpr std::size_t kMessageLineWidth = 75;

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, std::size_t width = kMessageLineWidth);

// The lines as the message base keeps them: wrapped, and an empty line
// as one space, since the base writes no empty line (its record would read
// as free and the line would vanish); a text without lines gets one.
std::vector<std::string> BaseLines(const std::vector<std::string>& lines);

struct MessagePart {
  std::string subject;
  std::vector<std::string> lines;
};

// One part with the subject as it is when the lines fit; otherwise parts
// of `maxLines` lines (the last one shorter), the subject cut so that its
// " (i/n)" fits within `subjectWidth`. Blank lines at a part's end are
// kept: the lines read in order give the whole text.
std::vector<MessagePart> SplitIntoParts(std::string_view subject, const std::vector<std::string>& lines,
                                        std::size_t maxLines, std::size_t subjectWidth = kHeaderTextLength);

}  // namespace formats

// Lines of a text screen as the board shows them: up to the next CR (at
// most 255 bytes), the CR and the LFs after it dropped; a Ctrl-Z ends the
// file. And the lines of a file of settings or choices, up to each LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr std::size_t kMaxScreenLine = 255;
inline constexpr char kEndOfFileByte = '\x1A';

// A CR that directly follows an LF inside a line is kept as part of it; a
// line longer than 255 bytes goes on in the next one; a last line without
// CR runs to the end. Empty data gives no line.
std::vector<std::string> SplitScreenLines(std::string_view bytes);

// The text with every CR, LF and Ctrl-Z turned into a space: written with
// CR LF into a file that is shown as a screen (a log, the file directory)
// it stays exactly one line and cannot end the file early. For texts that
// a caller typed.
std::string AsOneLine(std::string_view text);

// The next line of `text` up to its LF (the LF left out, a CR before it
// kept), taken off `text`; the last line may have no LF.
std::string_view TakeLine(std::string_view& text);

}  // namespace formats

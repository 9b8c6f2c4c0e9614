// FILESDIR.TXT: one line per file, shown as stored; uploads start with "*".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Lines without their CR LF (a lone CR or LF, as another editor may leave,
// ends a line too); a last line without CR LF counts too. A Ctrl-Z ends the
// data, as it ends the listing.
std::vector<std::string> ParseFileDirectory(std::string_view bytes);
// Each line and CR LF (empty lines included; the editor leaves those out).
// Line breaks and Ctrl-Z inside a line are written as spaces (AsOneLine).
std::string SerializeFileDirectory(const std::vector<std::string>& lines);
// The line an upload appends: "*", the typed description, CR LF. Line
// breaks and Ctrl-Z typed into it are written as spaces.
std::string UploadLine(std::string_view typed);

}  // namespace formats

// FILESDIR.TXT: one line per file, shown as stored; uploads start with "*".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Lines without their CR LF; a last line without CR LF counts too.
std::vector<std::string> ParseFileDirectory(std::string_view bytes);
// Each line and CR LF.
std::string SerializeFileDirectory(const std::vector<std::string>& lines);
// The line an upload appends: "*", the typed description, CR LF.
std::string UploadLine(std::string_view typed);

}  // namespace formats

// The only file names a caller may give for a path or a transfer command
// line: plain DOS names inside the configured directory.
#pragma once

#include <string_view>

namespace bbs {

// One to eight characters, optionally a point and one to three more, made
// of letters, digits and the punctuation DOS allows in names. No drive,
// colon, backslash, slash, space, second point, wildcard or redirection
// character (less-than, greater-than, bar) can pass.
bool IsPlainDosName(std::string_view name);
// A plain DOS name with the extension TXT (the text view of the file menu).
bool IsTextFileName(std::string_view name);

}  // namespace bbs

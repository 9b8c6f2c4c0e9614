// Texts of other character sets made into code page 437, the board's own:
// what an FTN message's CHRS kludge names, or a reply written on a reader
// of today. A character the code page lacks becomes its nearest ASCII
// ("\u201C" -> '"', "\u2026" -> "...") or '?'; no character becomes one
// of the control bytes, whatever glyph it has there.
#pragma once

#include <string>
#include <string_view>

namespace formats {

enum class TextCharset { kCp437, kUtf8, kLatin1, kUnknown };

// The character set a CHRS (or CHARSET) kludge's value names: "CP437 2",
// "IBMPC 2" and "ASCII 1" are code page 437's (ASCII is a part of it),
// "UTF-8 4", "LATIN-1 2" and "ISO-8859-1" the others.
TextCharset CharsetFromChrs(std::string_view value);

std::string Utf8ToCp437(std::string_view text);
std::string Latin1ToCp437(std::string_view text);

// The text in code page 437; code page 437 and an unknown set pass as they are.
std::string ToCp437(std::string_view text, TextCharset charset);

}  // namespace formats

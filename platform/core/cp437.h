// Code page 437, the PC's character set: every byte has a glyph, the control
// range included (1 is a smiling face, 27 an arrow). Used to show the local
// screen on a Unicode terminal and to read keys typed on one.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The Unicode character the PC shows for a byte. Byte 0 has no glyph and
// maps to U+0000 (shown blank).
char32_t Cp437ToUnicode(unsigned char byte);

// The byte whose glyph is `ch`, or nothing when code page 437 has none.
std::optional<unsigned char> UnicodeToCp437(char32_t ch);

// UTF-8 bytes of a Unicode character.
std::string EncodeUtf8(char32_t ch);

// UTF-8 bytes of the glyph of a byte.
std::string GlyphUtf8(unsigned char byte);

}  // namespace platform

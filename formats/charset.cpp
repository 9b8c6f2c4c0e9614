/*
 * Turns UTF-8 or Latin-1 text into code page 437 bytes, and reads from a kludge's value which set
 * a text is in. Both converters work out one Unicode code point at a time and hand it to a shared
 * step, which tries ASCII, then the code page's upper half, then a table of substitutes, and last
 * '?'. Malformed input becomes '?' as well, so a conversion does not fail.
 */
#include "formats/charset.h"

#include <algorithm>
#include <optional>

#include "formats/ascii_case.h"
#include "formats/cp437.h"

namespace formats {

namespace {

// Characters common in today's texts that code page 437 lacks.
struct Nearest {
  char32_t ch;
  // May be several characters, or empty to drop the character; the bullet's is a code page 437
  // byte rather than ASCII.
  const char* ascii;
};
constexpr Nearest kNearest[] = {
    {0x2018, "'"}, {0x2019, "'"},  {0x201A, "'"},   {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x2010, "-"}, {0x2011, "-"},  {0x2012, "-"},   {0x2013, "-"},  {0x2014, "-"},  {0x2212, "-"},
    {0x2026, "..."}, {0x2022, "\xF9"}, {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "TM"}, {0x20AC, "EUR"},
    {0x00B4, "'"}, {0x02BC, "'"},  {0x2032, "'"},   {0x2033, "\""},  {0x00D7, "x"},  {0x2009, " "},
    {0x200B, ""},  {0xFEFF, ""},
};

// ASCII passes unchanged, control bytes of the source text included. The substitutes are searched
// only after the code page has no upper-half byte to offer.
void Append(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
    return;
  }
  // Only the upper half: a glyph of a control byte (U+263A is byte 1) must
  // not turn into that control.
  if (const std::optional<unsigned char> byte = UnicodeToCp437(ch); byte && *byte >= 0x80) {
    out += static_cast<char>(*byte);
    return;
  }
  const auto nearest = std::find_if(std::begin(kNearest), std::end(kNearest), [ch](const Nearest& n) { return n.ch == ch; });
  out += nearest != std::end(kNearest) ? nearest->ascii : "?";
}

}  // namespace

TextCharset CharsetFromChrs(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  // The set's name ends at the first blank, or at the end of the value if there is none: " ascii
  // 1" gives "ASCII". Leading blanks have to go first, or the name would be empty.
  const std::string name = AsciiUpper(value.substr(0, value.find(' ')));
  if (name == "CP437" || name == "IBMPC" || name == "ASCII" || name == "PC-8" || name == "CP-437") {
    return TextCharset::kCp437;
  }
  if (name == "UTF-8" || name == "UTF8") return TextCharset::kUtf8;
  if (name == "LATIN-1" || name == "LATIN1" || name == "ISO-8859-1" || name == "ISO8859-1" || name == "CP1252") {
    return TextCharset::kLatin1;
  }
  return TextCharset::kUnknown;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    // 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
    const int length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // The lead byte's payload bits; each continuation byte adds six more. C3 A9 gives 3, then 3 *
    // 64 + 0x29 = 0xE9.
    char32_t ch = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    int taken = 1;
    // Stops before a byte that is no continuation, so that byte is read again on its own: C3
    // followed by "(" gives "?(".
    while (length != 0 && taken < length && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
      ch = (ch << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    i += taken;
    // A longer form than the value needs is refused: C0 AF would decode to 0x2F, a plain '/'.
    const bool overlong = (length == 2 && ch < 0x80) || (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
    if (length == 0 || taken < length || overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
      out += '?';  // a malformed sequence is one '?'
      continue;
    }
    Append(out, ch);
  }
  return out;
}

std::string Latin1ToCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte < 0xA0) {
      out += '?';  // the C1 controls: no characters
    } else {
      // Latin-1 values equal their Unicode code points, so the byte needs no decoding.
      Append(out, byte);
    }
  }
  return out;
}

std::string ToCp437(std::string_view text, TextCharset charset) {
  switch (charset) {
    case TextCharset::kUtf8:
      return Utf8ToCp437(text);
    case TextCharset::kLatin1:
      return Latin1ToCp437(text);
    case TextCharset::kCp437:
    case TextCharset::kUnknown:
      break;
  }
  return std::string(text);
}

}  // namespace formats

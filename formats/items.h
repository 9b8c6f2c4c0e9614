// Reading and writing the items of the board's line-oriented text files:
// quoted and unquoted text items, number items, the number text form
// (" 5 ", "-1 ") and the number display form (" 5").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formats {

inline constexpr std::size_t kMaxTextItem = 255;
inline constexpr std::string_view kCRLF = "\r\n";

// Reads items one after another from a byte string, as the board's input
// statement does: spaces before an item are skipped; a text item in double
// quotes runs to the next quote (or to the end of the data), the quotes
// dropped; any other runs to the next comma, CR or LF, keeping inner and
// trailing spaces. A text item keeps at most 255 bytes; the rest up to its
// end is dropped. A number item runs to the next space, comma, CR or LF and
// is read as LeadingNumber reads it. After an item spaces and tabs are
// skipped and one comma, or CR with the LF behind it (or a lone LF), is
// taken as its end.
// The reader keeps its own copy of the bytes, so it may be built from a
// temporary (the text of a file just read).
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

  // True when nothing but the end of the data is left (no further item).
  bool AtEnd() const;
  // The next text item; "" at the end of the data.
  std::string ReadText();
  // The same as a view into the reader's own copy of the data (valid while
  // the reader lives).
  std::string_view ReadTextView();
  // The next number item; 0 when the item holds no number, or at the end.
  double ReadNumber();
  std::size_t Position() const { return pos_; }

 private:
  void SkipSpaces();
  void TakeItemEnd();
  std::string bytes_;
  std::size_t pos_ = 0;
};

// The leading decimal number of a text after its leading spaces (sign,
// digits, point, fraction, exponent with E or D), as the board's numeric
// value of a reply: 0 when there is none ("2X" is 2, "X" is 0). A value too
// large for a double reads as the largest one of its sign.
double LeadingNumber(std::string_view text);

// Number text form of the files: sign position, digits, one space
// (" 5 ", "-1 ", " 0 "). A value that is not whole is written with as many
// digits as it needs to read back as the same value (" 2.5 ", " 0.1 "); only
// a fraction below 1E-7 uses an exponent. NaN is written as 0.
std::string NumberText(double value);
// The same followed by CR LF: one line of a text file.
std::string NumberLine(double value);
// NumberLine appended to `out`.
void AppendNumberLine(std::string& out, double value);
// Number display form inside shown texts: sign position and digits (" 5").
std::string NumberDisplay(double value);

// One text line of a file: the value and CR LF. A value that would not read
// back whole as one unquoted text item (a comma, leading spaces, a leading
// quote, more than 255 bytes) is written inside double quotes, which the
// item rules read back whole. Whatever the value, the line reads back as
// exactly one item, so the items after it stay in place: a CR or LF in it is
// written as a space, and a value that needs quotes but holds a quote is
// written plain if that still reads as one item (no comma, no quote as its
// first non-blank), otherwise quoted with its quotes turned into apostrophes.
std::string TextLine(std::string_view value);
// TextLine appended to `out`.
void AppendTextLine(std::string& out, std::string_view value);
// Whether TextLine stores the value so that it reads back unchanged (false
// for a CR or LF, more than 255 bytes, or a value that needs quotes and
// holds a quote). Callers refuse such a value where it must be kept exactly.
bool StorableAsTextItem(std::string_view value);

}  // namespace formats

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
// quotes runs to the next quote, any other runs to the next comma, CR or LF
// (kept at most 255 bytes); a number item runs to the next space, comma, CR
// or LF. After an item spaces and tabs are skipped and one comma, or CR with
// the LF behind it (or a lone LF), is taken as its end.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

  // True when nothing but the end of the data is left (no further item).
  bool AtEnd() const;
  // The next text item; "" at the end of the data.
  std::string ReadText();
  // The next number item; 0 when the item holds no number, or at the end.
  double ReadNumber();
  std::size_t Position() const { return pos_; }

 private:
  void SkipSpaces();
  void TakeItemEnd();
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// The leading decimal number of a text (sign, digits, point, fraction,
// exponent), as the board's numeric value of a reply: 0 when there is none.
double LeadingNumber(std::string_view text);

// Number text form of the files: sign position, digits, one space
// (" 5 ", "-1 ", " 0 "). A value that is not whole is written with as many
// digits as it needs to read back as the same value (" 2.5 ").
std::string NumberText(double value);
// The same followed by CR LF: one line of a text file.
std::string NumberLine(double value);
// Number display form inside shown texts: sign position and digits (" 5").
std::string NumberDisplay(double value);

// One text line of a file: the value and CR LF. A value that would not read
// back whole as one text item (a comma, leading spaces or a leading quote)
// is written inside double quotes, which the item rules read back whole.
std::string TextLine(std::string_view value);
// Whether a value can be stored so that it reads back unchanged as one text
// item (false for a value holding both a comma or leading blank and a quote,
// or a CR or LF).
bool StorableAsTextItem(std::string_view value);

}  // namespace formats

#include "formats/items.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace formats {

namespace {

constexpr char kQuote = '"';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of `text` (no blanks skipped): optional
// sign, digits, optional point and fraction, optional exponent written with
// E or D (the old interpreters wrote D for double precision). Too large a
// value reads as the largest number of its sign, as the old interpreters
// gave "machine infinity" on overflow; too small a value reads as 0.
double NumberPrefix(std::string_view text) {
  std::size_t i = 0;
  std::string normal;  // the number in the form from_chars reads
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normal += '-';
    ++i;
  }
  int integerDigits = 0;  // significant digits before the point
  int leadingFractionZeros = 0;
  bool anyDigit = false;
  bool nonZeroSeen = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (text[i] != '0') nonZeroSeen = true;
    if (nonZeroSeen) ++integerDigits;
    normal += text[i];
  }
  if (i < text.size() && text[i] == '.') {
    normal += '.';
    ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (text[i] != '0') nonZeroSeen = true;
      if (!nonZeroSeen) ++leadingFractionZeros;
      normal += text[i];
    }
  }
  if (!anyDigit) return 0;

  long long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) {
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      }
      if (negative) exponent = -exponent;
      normal += 'e';
      normal += std::to_string(exponent);
    }
  }

  double value = 0;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (!nonZeroSeen) return 0;
    // Decimal position of the first significant digit decides which way.
    const long long magnitude =
        exponent + (integerDigits > 0 ? integerDigits : -leadingFractionZeros);
    const bool negative = normal.front() == '-';
    if (magnitude > 0) return negative ? -DBL_MAX : DBL_MAX;
    return negative ? -0.0 : 0.0;
  }
  return value;
}

bool IsItemTerminator(char c) { return c == ',' || c == '\r' || c == '\n'; }

}  // namespace

bool ItemReader::AtEnd() const {
  std::size_t i = pos_;
  while (i < bytes_.size() && bytes_[i] == ' ') ++i;
  return i >= bytes_.size();
}

void ItemReader::SkipSpaces() {
  while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
}

void ItemReader::TakeItemEnd() {
  while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
  if (pos_ >= bytes_.size()) return;
  const char c = bytes_[pos_];
  if (c == ',' || c == '\n') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
  }
}

std::string ItemReader::ReadText() { return std::string(ReadTextView()); }

std::string_view ItemReader::ReadTextView() {
  SkipSpaces();
  const std::string_view bytes(bytes_);
  std::string_view item;
  if (pos_ < bytes.size() && bytes[pos_] == kQuote) {
    const std::size_t start = pos_ + 1;
    std::size_t close = bytes.find(kQuote, start);
    if (close == std::string_view::npos) close = bytes.size();
    item = bytes.substr(start, std::min(close - start, kMaxTextItem));
    pos_ = std::min(close + 1, bytes.size());
  } else {
    const std::size_t start = pos_;
    while (pos_ < bytes.size() && !IsItemTerminator(bytes[pos_])) ++pos_;
    item = bytes.substr(start, std::min(pos_ - start, kMaxTextItem));
  }
  TakeItemEnd();
  return item;
}

double ItemReader::ReadNumber() {
  SkipSpaces();
  const std::size_t start = pos_;
  while (pos_ < bytes_.size() && bytes_[pos_] != ' ' && !IsItemTerminator(bytes_[pos_])) ++pos_;
  const double value = NumberPrefix(std::string_view(bytes_).substr(start, pos_ - start));
  TakeItemEnd();
  return value;
}

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return NumberPrefix(text.substr(i));
}

namespace {

// The digits of a value without its sign: plain decimal digits for every
// whole value and for ordinary fractions, the shortest that read back as
// the same value; an exponent only for fractions too small to write out.
std::string UnsignedDigits(double magnitude) {
  char buffer[400];
  const bool tiny = magnitude != 0 && magnitude < 1e-7;
  const auto format = tiny ? std::chars_format::scientific : std::chars_format::fixed;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format);
  std::string digits(buffer, result.ptr);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  return digits;
}

}  // namespace

std::string NumberDisplay(double value) {
  // NaN has no written form: it is written as 0, as it is stored.
  if (std::isnan(value)) value = 0;
  if (std::isinf(value)) value = value < 0 ? -DBL_MAX : DBL_MAX;
  return (value < 0 ? "-" : " ") + UnsignedDigits(std::fabs(value));
}

std::string NumberText(double value) { return NumberDisplay(value) + " "; }

std::string NumberLine(double value) { return NumberText(value) + std::string(kCRLF); }

void AppendNumberLine(std::string& out, double value) {
  // A record number: whole, positive and well inside a double's exact range.
  if (value >= 1 && value < 1e15 && value == std::floor(value)) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
    out += ' ';
    out.append(digits, end);
    out += ' ';
    out += kCRLF;
    return;
  }
  out += NumberLine(value);
}

namespace {

bool HasLineBreak(std::string_view value) {
  return value.find_first_of("\r\n") != std::string_view::npos;
}

// Whether the value, written as it is, reads back whole as one unquoted item.
bool ReadsBackUnquoted(std::string_view value) {
  return value.find(',') == std::string_view::npos && !HasLineBreak(value) &&
         (value.empty() || (value.front() != ' ' && value.front() != kQuote)) &&
         value.size() <= kMaxTextItem;
}

bool HasQuote(std::string_view value) { return value.find(kQuote) != std::string_view::npos; }

}  // namespace

bool StorableAsTextItem(std::string_view value) {
  if (HasLineBreak(value) || value.size() > kMaxTextItem) return false;
  return ReadsBackUnquoted(value) || !HasQuote(value);
}

void AppendTextLine(std::string& out, std::string_view value) {
  if (ReadsBackUnquoted(value)) {
    out += value;
    out += kCRLF;
    return;
  }
  out += TextLine(value);
}

std::string TextLine(std::string_view value) {
  // A line break inside the value would split it over two lines and shift
  // every later item of the file, so it is written as a space.
  std::string text(value);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  if (ReadsBackUnquoted(text)) return text + std::string(kCRLF);
  if (!HasQuote(text)) return '"' + text + '"' + std::string(kCRLF);

  // Quotes cannot be nested. Written plain, a value still reads back as one
  // item (cut, or without its leading blanks) unless it holds a comma or
  // its first non-blank is a quote; then its quotes become apostrophes so
  // that it can be quoted and the items after it stay in place.
  const std::size_t firstNonBlank = text.find_first_not_of(' ');
  const bool plainKeepsPlace = text.find(',') == std::string::npos &&
                               (firstNonBlank == std::string::npos || text[firstNonBlank] != kQuote);
  if (plainKeepsPlace) return text + std::string(kCRLF);
  for (char& c : text) {
    if (c == kQuote) c = '\'';
  }
  return '"' + text + '"' + std::string(kCRLF);
}

}  // namespace formats

/*
 * Reads and writes 16-bit numbers and fixed-width text at byte offsets in a record held as a
 * string. Reading past a record's end gives zero bytes, and writing past it first lengthens the
 * record with zero bytes, so short records work both ways.
 */
#include "formats/fields.h"

#include <algorithm>

#include <cmath>

namespace formats {

std::int16_t ToInt16(double value) {
  // NaN would fail both range checks below and reach the cast, whose result is then undefined.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);  // halves away from zero
  if (rounded <= -32768.0) return -32768;
  if (rounded >= 32767.0) return 32767;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t GetInt16(std::string_view record, std::size_t offset) {
  auto byteAt = [&](std::size_t i) -> unsigned {
    return i < record.size() ? static_cast<unsigned char>(record[i]) : 0u;
  };
  // Low byte first: FE FF gives 0xFFFE, which is -2.
  const unsigned raw = byteAt(offset) | (byteAt(offset + 1) << 8);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(raw));
}

void PutInt16(std::string& record, std::size_t offset, std::int16_t value) {
  if (record.size() < offset + 2) record.resize(offset + 2, '\0');
  const auto raw = static_cast<std::uint16_t>(value);
  record[offset] = static_cast<char>(raw & 0xFF);
  record[offset + 1] = static_cast<char>(raw >> 8);
}

std::string PadText(std::string_view value, std::size_t width) {
  std::string text(value.substr(0, width));
  text.resize(width, ' ');
  return text;
}

std::string GetText(std::string_view record, std::size_t offset, std::size_t width) {
  std::string text;
  // substr throws for an offset past the end, hence the check.
  if (offset < record.size()) text = record.substr(offset, width);
  text.resize(width, '\0');
  return text;
}

void PutText(std::string& record, std::size_t offset, std::size_t width, std::string_view value) {
  // The resize may move the record's bytes, so value must not point into record.
  if (record.size() < offset + width) record.resize(offset + width, '\0');
  // In place: the value cut to the width, then spaces (no text of its own).
  const std::size_t kept = std::min(value.size(), width);
  std::copy_n(value.data(), kept, record.begin() + static_cast<std::ptrdiff_t>(offset));
  std::fill_n(record.begin() + static_cast<std::ptrdiff_t>(offset + kept), width - kept, ' ');
}

std::string ZeroFilled(std::string_view bytes, std::size_t length) {
  std::string record(bytes.substr(0, length));
  record.resize(length, '\0');
  return record;
}

// For a field of blanks only, npos + 1 wraps to 0 and the result is empty. Trailing zero bytes are
// kept.
std::string Unpadded(std::string_view field) { return std::string(field.substr(0, field.find_last_not_of(' ') + 1)); }

}  // namespace formats

/*
 * Converts between whole numbers and Microsoft binary format singles, and builds index records and
 * file names on top of that.
 */
#include "formats/qwk_index.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace formats {

std::string EncodeMbfSingle(std::uint32_t value) {
  if (value == 0) return std::string(4, '\0');
  // value = 0.1mmm... (binary) x 2^width; the leading 1 is implied.
  const int width = std::bit_width(value);
  // Shifts the leading 1 to bit 23 and masks it off. For 3 the width is 2, so 0xC00000 becomes
  // 0x400000 and the bytes are 00 00 40 82. Past 24 bits the low bits are dropped.
  const std::uint32_t mantissa =
      (width <= 24 ? value << (24 - width) : value >> (width - 24)) & 0x7FFFFF;
  std::string bytes(4, '\0');
  bytes[0] = static_cast<char>(mantissa & 0xFF);
  bytes[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  bytes[2] = static_cast<char>((mantissa >> 16) & 0x7F);  // sign bit 0: positive
  bytes[3] = static_cast<char>(128 + width);
  return bytes;
}

double DecodeMbfSingle(std::string_view bytes) {
  if (bytes.size() < 4) return 0;
  const auto byte = [&bytes](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  const int exponent = static_cast<int>(byte(3));
  if (exponent == 0) return 0;
  const std::uint32_t mantissa = byte(0) | (byte(1) << 8) | ((byte(2) & 0x7F) << 16) | 0x800000;
  // The mantissa, with its leading 1 put back, is a 24-bit whole number, hence the extra 24: for 3
  // it is 0xC00000 x 2^-22.
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 24);
  return (byte(2) & 0x80) ? -magnitude : magnitude;
}

std::string EncodeQwkIndexRecord(std::uint32_t record, std::uint16_t conference) {
  // Only the low byte of the conference fits: 300 is stored as 44.
  return EncodeMbfSingle(record) + static_cast<char>(conference & 0xFF);
}

std::string QwkIndexName(std::uint16_t conference) {
  char name[16];
  std::snprintf(name, sizeof name, "%03u.NDX", static_cast<unsigned>(conference));
  return name;
}

}  // namespace formats

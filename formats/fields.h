// Fixed-width fields of the record files: space-filled texts and signed
// 16-bit little-endian integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

// Rounds a number to the nearest integer (halves away from zero) and clamps
// it into -32768..32767: a value out of range is stored as the nearest end,
// never wrapped into a different valid value.
std::int16_t ToInt16(double value);

// Little-endian 16-bit integer at an offset of a record. Bytes missing from
// a short record read as zero; Put extends a short record with zeros.
std::int16_t GetInt16(std::string_view record, std::size_t offset);
void PutInt16(std::string& record, std::size_t offset, std::int16_t value);

// Text field: the value cut to the width or filled with spaces to it.
// GetText gives the field's full width (missing bytes as zeros).
std::string PadText(std::string_view value, std::size_t width);
std::string GetText(std::string_view record, std::size_t offset, std::size_t width);
void PutText(std::string& record, std::size_t offset, std::size_t width, std::string_view value);

// A record read beyond the end of its file reads as zero bytes: takes the
// bytes there are (at most `length`) and fills the rest with zeros.
std::string ZeroFilled(std::string_view bytes, std::size_t length);

}  // namespace formats

// The index files of a QWK packet (NNN.NDX per conference, PERSONAL.NDX):
// 5-byte records, each the 1-based number of a message's header block in
// MESSAGES.DAT as a Microsoft binary format single, then a conference byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace formats {

inline constexpr std::size_t kQwkIndexRecordLength = 5;

// The four bytes of a whole number in Microsoft binary format: mantissa
// low byte first, the sign in the top bit of the third byte, the exponent
// (biased by 128) last; 1.0 is 00 00 00 81, 0 is four zero bytes. Exact up
// to 2^24, far past any packet's block count.
std::string EncodeMbfSingle(std::uint32_t value);
// The value of four MBF bytes (fewer read as zero).
double DecodeMbfSingle(std::string_view bytes);

// One index record: header block `record` (from 1) of conference `conference`.
std::string EncodeQwkIndexRecord(std::uint32_t record, std::uint16_t conference);

// The name of a conference's index, "000.NDX" to "999.NDX".
std::string QwkIndexName(std::uint16_t conference);
inline constexpr std::string_view kQwkPersonalIndex = "PERSONAL.NDX";

}  // namespace formats

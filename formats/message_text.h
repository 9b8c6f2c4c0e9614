// KORVOMSG.DAT: 80-byte text records in blocks of MAXLINES per message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/site_files.h"

namespace formats {

inline constexpr char kFreeTextByte = '\xFF';

// 80 bytes of 0xFF.
std::string FreeTextRecord();
// The line's characters, one CR, spaces to 80 (a line is cut at 79 bytes
// so that the CR always fits). A leading 0xFF (a blank in code page 437) is
// written as a space, since it would mark the record free.
std::string EncodeTextRecord(std::string_view line);
// The line up to its CR (all 80 bytes less trailing spaces when there is
// none); nullopt for a free record (first byte 0xFF). Missing bytes of a
// short record read as zeros.
std::optional<std::string> DecodeTextRecord(std::string_view record);
bool IsFreeTextRecord(std::string_view record);

// Record number (from 1) of line `line` (from 1) of block `block` (from 0).
std::int64_t TextRecordNumber(std::int64_t block, std::int64_t line, std::int64_t maxLines);

}  // namespace formats

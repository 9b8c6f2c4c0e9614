// KORVOMSG.HDR: 114-byte message headers, one per message slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/site_files.h"

namespace formats {

// The length of a header's from, to and subject.
inline constexpr std::size_t kHeaderTextLength = 30;

struct MessageHeader {
  std::string from;        // 30
  std::string to;          // 30
  std::string date;        // 10
  std::string time;        // 8
  std::int16_t conference = 0;  // 1..NCONF public, 0 private, -1 marked for deletion
  std::string subject;     // 30
  std::int16_t serial = 0; // 0 = unused slot
  std::int16_t block = 0;
};

MessageHeader DecodeMessageHeader(std::string_view bytes);
std::string EncodeMessageHeader(const MessageHeader& header);
// An empty slot as the setup program writes it: serial 0, blank texts,
// conference and block 0.
std::string EmptyMessageHeader();

}  // namespace formats

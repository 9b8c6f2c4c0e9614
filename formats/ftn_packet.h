// FTN mail packets (*.pkt) of type 2+: a 58-byte header (FTS-0001's with
// the capability word of 2+, which carries zones and points), packed
// messages, and two zero bytes at the end. Little-endian throughout.
//
// Header:
//   0 origNode  2 destNode  4 year  6 month (0-11)  8 day  10 hour
//  12 minute  14 second  16 baud  18 type (2)  20 origNet  22 destNet
//  24 product code (low)  25 revision (major)  26 password (8, NUL-filled)
//  34 origZone  36 destZone  38 auxNet  40 capability word, bytes swapped
//  42 product code (high)  43 revision (minor)  44 capability word (1: 2+)
//  46 origZone  48 destZone  50 origPoint  52 destPoint  54 product data (4)
//
// Packed message:
//   0 type (2)  2 origNode  4 destNode  6 origNet  8 destNet  10 attributes
//  12 cost  14 date and time (20 bytes, NUL-ended, "DD Mon YY  HH:MM:SS")
//  34 to (NUL-ended, up to 36)  from (up to 36)  subject (up to 72)
//     text (NUL-ended, lines ended by CR)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/ftn_address.h"

namespace formats {

inline constexpr std::size_t kFtnPacketHeaderLength = 58;
inline constexpr std::size_t kFtnPasswordLength = 8;
inline constexpr std::size_t kFtnNameLength = 35;     // 36 with the NUL
inline constexpr std::size_t kFtnSubjectLength = 71;  // 72 with the NUL
inline constexpr std::size_t kFtnDateTimeLength = 19; // 20 with the NUL
// A text longer than this is no message but damage.
inline constexpr std::size_t kFtnMaxTextLength = 1 << 20;

// Message attributes (FTS-0001).
enum FtnAttribute : std::uint16_t {
  kFtnPrivate = 0x0001,
  kFtnCrash = 0x0002,
  kFtnReceived = 0x0004,
  kFtnSent = 0x0008,
  kFtnFileAttached = 0x0010,
  kFtnInTransit = 0x0020,
  kFtnOrphan = 0x0040,
  kFtnKillSent = 0x0080,
  kFtnLocal = 0x0100,
  kFtnHold = 0x0200,
};

struct FtnPacketHeader {
  FtnAddress orig;
  FtnAddress dest;
  std::uint16_t year = 0;
  std::uint16_t month = 0;  // 0-11
  std::uint16_t day = 1;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t baud = 0;
  std::string password;  // up to 8; compared without regard to case
  std::uint16_t productCode = 0xFE;  // 0xFE: no code assigned
  std::uint8_t revisionMajor = 0;
  std::uint8_t revisionMinor = 0;
  bool twoPlus = true;  // as read: whether the capability word says 2+
};

struct FtnPackedMessage {
  std::uint16_t origNode = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t attributes = 0;
  std::uint16_t cost = 0;
  std::string dateTime;  // "DD Mon YY  HH:MM:SS"
  std::string to;
  std::string from;
  std::string subject;
  std::string text;  // lines ended by CR; kludges start with ^A
};

struct FtnPacket {
  FtnPacketHeader header;
  std::vector<FtnPackedMessage> messages;
};

struct FtnPacketReadResult {
  FtnPacket packet;
  std::string error;  // empty when the packet was read whole
  bool ok() const { return error.empty(); }
};

// The header, each field cut to its width.
std::string EncodeFtnPacketHeader(const FtnPacketHeader& header);
// One packed message; names, subject and date are cut to their widths and
// no field holds a NUL (a NUL would end it early).
std::string EncodeFtnPackedMessage(const FtnPackedMessage& message);
inline constexpr std::string_view kFtnPacketEnd{"\0\0", 2};

// Header, messages, end.
std::string WriteFtnPacket(const FtnPacket& packet);

// The whole packet, or the first fault found and no messages: a header cut
// short or of another type, a message of another type, a field without its
// NUL, no end. Bytes after the end are ignored.
FtnPacketReadResult ReadFtnPacket(std::string_view bytes);

// The header alone (for the password check before anything is read).
std::optional<FtnPacketHeader> ReadFtnPacketHeader(std::string_view bytes);

// Packet passwords are compared without regard to case, as mailers do.
bool FtnPasswordsMatch(std::string_view a, std::string_view b);

// A packet's date and time, "DD Mon YY  HH:MM:SS" (FTS-0001), and the
// SEAdog form "Www DD Mon YY HH:MM" some programs write.
struct FtnDateTime {
  int year = 0;  // four digits: 80..99 is 19xx, 00..79 20xx
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
std::optional<FtnDateTime> ParseFtnDateTime(std::string_view text);
std::string FormatFtnDateTime(const FtnDateTime& when);

}  // namespace formats

// MESSAGES.DAT of a QWK packet (and the .MSG inside a REP): 128-byte
// blocks. The first block names the producer (in a reply packet, the
// BBSID); then each message is a header block followed by its text blocks,
// lines ended by 0xE3, the last block filled with spaces.
//
// Header block:
//   0    1  status: ' ' public, '-' public read, '+' private, '*' private read
//   1    7  message number (in a reply: the conference), left-justified
//   8    8  date MM-DD-YY
//  16    5  time HH:MM
//  21   25  to
//  46   25  from
//  71   25  subject
//  96   12  password (blank)
// 108    8  number of the message answered, or blank
// 116    6  blocks of the message, its header included
// 122    1  0xE1 active, 0xE2 deleted
// 123    2  conference, 16-bit little-endian
// 125    2  the message's place in the packet, 16-bit little-endian
// 127    1  ' ' (no network tag)
//
// A name or subject longer than its 25 characters is also given whole by a
// QWKE line at the top of the text ("To: ", "From: ", "Subject: "), the
// lines followed by one blank line. 0xE3 ends a line wherever it stands,
// so a code page 437 pi inside a line reads as a line break, as in every
// QWK packet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr std::size_t kQwkBlockLength = 128;
inline constexpr std::size_t kQwkFieldLength = 25;
inline constexpr char kQwkLineEnd = '\xE3';
inline constexpr char kQwkActive = '\xE1';
inline constexpr char kQwkDeleted = '\xE2';

struct QwkMessage {
  std::uint32_t number = 0;  // the board's serial
  std::uint16_t conference = 0;
  bool isPrivate = false;
  bool read = false;
  std::string date;  // MM-DD-YY
  std::string time;  // HH:MM
  std::string to;
  std::string from;
  std::string subject;
  std::uint32_t replyTo = 0;  // 0: answers none
  std::vector<std::string> lines;
};

// The board's "MM-DD-YYYY" and "HH:MM:SS" as a header's "MM-DD-YY" and "HH:MM".
std::string QwkDate(std::string_view boardDate);
std::string QwkTime(std::string_view boardTime);

// Builds MESSAGES.DAT one message at a time, so that a packet of
// thousands is one growing buffer.
class QwkMessagesWriter {
 public:
  // `producer` fills the first block (cut to 128, filled with spaces).
  explicit QwkMessagesWriter(std::string_view producer);
  // Appends a message; gives its header block's number (from 1), the
  // value the indexes hold.
  std::uint32_t Add(const QwkMessage& message);
  const std::string& bytes() const { return bytes_; }
  std::size_t count() const { return count_; }

 private:
  std::string bytes_;
  std::size_t count_ = 0;
};

// The text blocks of a message: the QWKE lines where a field is too long,
// then the lines, each ended by 0xE3, filled with spaces to whole blocks.
std::string QwkTextBlocks(const QwkMessage& message);

}  // namespace formats

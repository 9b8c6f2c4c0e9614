// The replies of a REP packet: the <BBSID>.MSG inside it, in the blocks of
// MESSAGES.DAT (see qwk_messages.h). Its first block starts with the BBSID
// of the board it was made for; each header's message number field holds
// the conference the reply goes to. Anything that does not hold together
// (a block count past the end, a number that is no number, a file cut
// short) refuses the packet whole, with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct RepMessage {
  std::uint16_t conference = 0;
  bool isPrivate = false;
  std::string date;  // MM-DD-YY as written
  std::string time;  // HH:MM
  std::string to;    // trailing spaces cut; the QWKE line's when there is one
  std::string from;
  std::string subject;
  std::uint32_t replyTo = 0;  // the number of the message answered, 0 for none
  std::vector<std::string> lines;  // the text, trailing blank lines cut
};

struct RepReadResult {
  std::vector<RepMessage> messages;  // deleted ones (0xE2) left out
  std::string error;                 // empty when the packet was read whole
  bool ok() const { return error.empty(); }
};

// A reply's fingerprint (16 hex digits of a 64-bit hash of its conference,
// privacy, date, time, addressee, subject and text), by which the board
// knows a reply it saved before when the same REP comes up again.
std::string RepMessageDigest(const RepMessage& message);

// The inner file's name for a board: "<BBSID>.MSG".
std::string RepMessagesName(std::string_view bbsId);

// Reads the replies for the board of `bbsId` (compared without regard to
// case); any error leaves no messages.
RepReadResult ReadRep(std::string_view bytes, std::string_view bbsId);

}  // namespace formats

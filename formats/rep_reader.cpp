/*
 * Reads the replies out of a packet's message file, block by block. ReadRep first checks the
 * length and the board's name, then walks from header to header by the block count each one gives,
 * so a wrong count would misplace all that follows. SplitLines and TakeExtendedLines then turn the
 * text blocks into lines and whole fields. The first error drops the replies read so far.
 * RepMessageDigest works on the finished message.
 */
#include "formats/rep_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "formats/qwk_messages.h"

namespace formats {

namespace {

// Cuts NULs as well as spaces, so a field filled with either reads the same.
std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimEnd(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// The four-iterator form of std::equal gives false for different lengths, so "KORVOSDEX" does not
// match "KORVOSDE".
bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// A whole number filling the (trimmed) field; blank reads as `blank`.
bool ReadNumber(std::string_view field, std::uint32_t blank, std::uint32_t& value) {
  field = Trim(field);
  if (field.empty()) {
    value = blank;
    return true;
  }
  // from_chars takes no sign for an unsigned value and reports a number too large for 32 bits. It
  // stops at the first other character, so "2x" yields 2 with end short of the field, which the
  // second test refuses.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

// Takes the QWKE lines at the top of the text ("To:", "From:",
// "Subject:"), and the blank lines that part them from the text.
void TakeExtendedLines(RepMessage& message) {
  static constexpr struct {
    std::string_view label;
    std::string RepMessage::*field;
  } kLabels[] = {{"to:", &RepMessage::to}, {"from:", &RepMessage::from}, {"subject:", &RepMessage::subject}};
  std::size_t taken = 0;
  // Runs as long as the line at `taken` starts with a label, so the labels may come in any order
  // and the first line without one ends the search.
  for (bool found = true; found && taken < message.lines.size();) {
    found = false;
    const std::string_view line = message.lines[taken];
    for (const auto& label : kLabels) {
      if (line.size() < label.label.size() || !SameLetters(line.substr(0, label.label.size()), label.label)) continue;
      const std::string_view value = Trim(line.substr(label.label.size()));
      // A label with nothing after it is still taken away, but the header's value stays.
      if (!value.empty()) message.*label.field = std::string(value);
      found = true;
      ++taken;
      break;
    }
  }
  // Without a labelled line the text stays as it is, leading blank lines included.
  if (taken == 0) return;
  while (taken < message.lines.size() && TrimEnd(message.lines[taken]).empty()) ++taken;
  message.lines.erase(message.lines.begin(), message.lines.begin() + static_cast<std::ptrdiff_t>(taken));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find(kQwkLineEnd);
    // With no line end left, substr(0, npos) is the whole rest: either a last line that was not
    // ended or the filling of the block, which trims to an empty line and is dropped below.
    lines.emplace_back(TrimEnd(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

// The order of the fields, the separator and the constants all shape the result. Changing one of
// them gives replies other digests, and those saved before would no longer be recognised. The
// sender and replyTo are not mixed in.
std::string RepMessageDigest(const RepMessage& message) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::string_view bytes) {
    for (char c : bytes) {
      // The cast keeps bytes above 0x7F from being sign-extended over the upper bits. The
      // multiplication wraps modulo 2 to the 64th.
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ull;
    }
    hash ^= 0xFF;  // a separator no text byte is confused with at a field's end
    hash *= 0x100000001b3ull;
  };
  mix(std::to_string(message.conference));
  mix(message.isPrivate ? "P" : "");
  mix(message.date);
  mix(message.time);
  mix(message.to);
  mix(message.subject);
  for (const std::string& line : message.lines) mix(line);
  char hex[24];
  // Padded with zeros to 16 digits, so the length is fixed.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string RepMessagesName(std::string_view bbsId) { return std::string(bbsId) + ".MSG"; }

RepReadResult ReadRep(std::string_view bytes, std::string_view bbsId) {
  RepReadResult result;
  // Clearing the messages keeps an error from handing out part of a packet.
  const auto fail = [&result](std::string why) {
    result.messages.clear();
    result.error = std::move(why);
    return std::move(result);
  };
  if (bytes.size() < kQwkBlockLength) return fail("too short to hold its first block");
  if (bytes.size() % kQwkBlockLength != 0) return fail("truncated: its last block is not whole");
  const std::string_view first = bytes.substr(0, kQwkBlockLength);
  // Without a space find gives npos, which min turns into the length of the block.
  const std::string_view named = first.substr(0, std::min(first.find(' '), first.size()));
  if (!SameLetters(TrimEnd(named), bbsId)) {
    return fail("made for another board (" + std::string(TrimEnd(named).substr(0, 8)) + ")");
  }
  const std::size_t blocks = bytes.size() / kQwkBlockLength;
  for (std::size_t at = 1; at < blocks;) {
    const std::string_view header = bytes.substr(at * kQwkBlockLength, kQwkBlockLength);
    const std::string where = "message " + std::to_string(result.messages.size() + 1) + ": ";
    std::uint32_t count = 0;
    if (!ReadNumber(header.substr(116, 6), 0, count) || count < 1) {
      return fail(where + "damaged header (no block count)");
    }
    // `at` is below `blocks` here, so the subtraction cannot wrap. With 4 blocks and a header at
    // 3, a count of 3 exceeds the 1 block left.
    if (count > blocks - at) return fail(where + "truncated: its blocks run past the end");
    std::uint32_t conference = 0;
    // A blank field reads as 0xFFFFFFFF, which the range test then refuses; conference 0 has to be
    // written out.
    if (!ReadNumber(header.substr(1, 7), 0xFFFFFFFF, conference) || conference > 0xFFFF) {
      return fail(where + "damaged header (no conference number)");
    }
    std::uint32_t replyTo = 0;
    if (!ReadNumber(header.substr(108, 8), 0, replyTo)) return fail(where + "damaged header (reply number)");
    const auto text = bytes.substr((at + 1) * kQwkBlockLength, (count - 1) * kQwkBlockLength);
    // Moves on before the deleted test, or the continue would meet the same header again without
    // end. The count includes the header, so 1 means no text.
    at += count;
    if (header[122] == kQwkDeleted) continue;
    RepMessage message;
    message.conference = static_cast<std::uint16_t>(conference);
    message.isPrivate = header[0] == '*' || header[0] == '+';
    message.date = std::string(TrimEnd(header.substr(8, 8)));
    message.time = std::string(TrimEnd(header.substr(16, 5)));
    message.to = std::string(TrimEnd(header.substr(21, kQwkFieldLength)));
    message.from = std::string(TrimEnd(header.substr(46, kQwkFieldLength)));
    message.subject = std::string(TrimEnd(header.substr(71, kQwkFieldLength)));
    message.replyTo = replyTo;
    message.lines = SplitLines(text);
    // Comes after the header fields and lines are set, since it replaces the cut fields with the
    // whole ones and removes their lines.
    TakeExtendedLines(message);
    result.messages.push_back(std::move(message));
  }
  return result;
}

}  // namespace formats

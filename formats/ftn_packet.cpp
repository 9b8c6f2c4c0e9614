/*
 * Turns packets into bytes and back, and does the same for the date text inside messages. Writing
 * puts the header first, then each message, then the end mark; reading walks the same layout with
 * one offset that moves forward past each field. Fields of variable length carry no label or
 * length, so writer and reader must agree on their order and widths. A fault anywhere makes the
 * reader drop the messages it has already collected.
 */
#include "formats/ftn_packet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace formats {

namespace {

constexpr std::uint16_t kPacketType = 2;
constexpr std::uint16_t kCapabilityTwoPlus = 0x0001;

// The casts to unsigned char keep bytes of 0x80 and up from turning negative: EB 07 gives 0x07EB,
// 2027. The caller makes sure that at + 1 lies within the bytes.
std::uint16_t Get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// The field without NUL bytes, cut to `width`.
std::string Field(std::string_view value, std::size_t width) {
  std::string field;
  // The cut comes before NULs are dropped, so a NUL within the width uses up a place: the result
  // may be shorter than `width`, never longer.
  for (char c : value.substr(0, std::min(value.size(), width))) {
    if (c != '\0') field += c;
  }
  return field;
}

void PutString(std::string& out, std::string_view value, std::size_t width) {
  out += Field(value, width);
  out += '\0';
}

// A NUL-ended string of at most `width` characters at `at`; moves `at`
// past its NUL.
bool GetString(std::string_view bytes, std::size_t& at, std::size_t width, std::string& value) {
  // On failure neither `at` nor `value` has changed, which lets the caller look again from the
  // same place to tell why. A string of exactly `width` characters passes, since the NUL is not
  // counted.
  const std::size_t end = bytes.find('\0', at);
  if (end == std::string_view::npos || end - at > width) return false;
  value.assign(bytes.substr(at, end - at));
  at = end + 1;
  return true;
}

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string EncodeFtnPacketHeader(const FtnPacketHeader& header) {
  // Starting from zeros fills the bytes not written below: the rest of a short password and the
  // product data at 54.
  std::string bytes(kFtnPacketHeaderLength, '\0');
  Put16(bytes, 0, header.orig.node);
  Put16(bytes, 2, header.dest.node);
  Put16(bytes, 4, header.year);
  Put16(bytes, 6, header.month);
  Put16(bytes, 8, header.day);
  Put16(bytes, 10, header.hour);
  Put16(bytes, 12, header.minute);
  Put16(bytes, 14, header.second);
  Put16(bytes, 16, header.baud);
  Put16(bytes, 18, kPacketType);
  Put16(bytes, 20, header.orig.net);
  Put16(bytes, 22, header.dest.net);
  // The product code is split over two places: 0x1FE puts FE here and 01 at 42.
  bytes[24] = static_cast<char>(header.productCode & 0xFF);
  bytes[25] = static_cast<char>(header.revisionMajor);
  const std::string password = Field(header.password, kFtnPasswordLength);
  std::copy(password.begin(), password.end(), bytes.begin() + 26);
  // The zones are written here and again at 46 and 48, so a reader that knows nothing of 2+ finds
  // them too. The points have only their place at 50 and 52.
  Put16(bytes, 34, header.orig.zone);
  Put16(bytes, 36, header.dest.zone);
  Put16(bytes, 38, 0);  // auxNet: the net stays in origNet, as 2+ (FSC-0039) writes it
  // The swapped copy of the capability word: 0x0100 here lies as 00 01, against 01 00 at 44. A
  // reader takes the packet for 2+ only when the two agree. header.twoPlus is not consulted; what
  // is written is 2+ in any case.
  Put16(bytes, 40, static_cast<std::uint16_t>(kCapabilityTwoPlus << 8));
  bytes[42] = static_cast<char>(header.productCode >> 8);
  bytes[43] = static_cast<char>(header.revisionMinor);
  Put16(bytes, 44, kCapabilityTwoPlus);
  Put16(bytes, 46, header.orig.zone);
  Put16(bytes, 48, header.dest.zone);
  Put16(bytes, 50, header.orig.point);
  Put16(bytes, 52, header.dest.point);
  return bytes;
}

std::optional<FtnPacketHeader> ReadFtnPacketHeader(std::string_view bytes) {
  // The length is tested first, as the fixed offsets below rely on it.
  if (bytes.size() < kFtnPacketHeaderLength || Get16(bytes, 18) != kPacketType) return std::nullopt;
  FtnPacketHeader header;
  header.orig.node = Get16(bytes, 0);
  header.dest.node = Get16(bytes, 2);
  header.year = Get16(bytes, 4);
  header.month = Get16(bytes, 6);
  header.day = Get16(bytes, 8);
  header.hour = Get16(bytes, 10);
  header.minute = Get16(bytes, 12);
  header.second = Get16(bytes, 14);
  header.baud = Get16(bytes, 16);
  header.orig.net = Get16(bytes, 20);
  header.dest.net = Get16(bytes, 22);
  const std::string_view password = bytes.substr(26, kFtnPasswordLength);
  // A password of all eight characters has no NUL; find then gives npos and min takes the full
  // width.
  header.password.assign(password.substr(0, std::min(password.find('\0'), password.size())));
  const std::uint16_t capability = Get16(bytes, 44);
  const std::uint16_t swapped = Get16(bytes, 40);
  // Both the 2+ bit and a matching swapped copy are needed: 0x0001 at 44 asks for 0x0100 at 40.
  // The cast drops the bits that the left shift moves above 16.
  header.twoPlus = (capability & kCapabilityTwoPlus) &&
                   swapped == static_cast<std::uint16_t>((capability >> 8) | (capability << 8));
  header.productCode = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[24]));
  header.revisionMajor = static_cast<std::uint8_t>(bytes[25]);
  // The bytes at 38 and from 42 on mean something only in a 2+ header. Otherwise the high half of
  // the product code, the minor revision and the points keep their defaults, and the zones come
  // from 34 and 36.
  if (header.twoPlus) {
    header.productCode |= static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[42]) << 8);
    header.revisionMinor = static_cast<std::uint8_t>(bytes[43]);
    header.orig.zone = Get16(bytes, 46);
    header.dest.zone = Get16(bytes, 48);
    header.orig.point = Get16(bytes, 50);
    header.dest.point = Get16(bytes, 52);
    // A point's packet of FSC-0048 puts -1 in origNet and the net in auxNet.
    if (header.orig.net == 0xFFFF && header.orig.point != 0) header.orig.net = Get16(bytes, 38);
  } else {
    header.orig.zone = Get16(bytes, 34);
    header.dest.zone = Get16(bytes, 36);
  }
  return header;
}

std::string EncodeFtnPackedMessage(const FtnPackedMessage& message) {
  std::string bytes(14, '\0');
  Put16(bytes, 0, kPacketType);
  Put16(bytes, 2, message.origNode);
  Put16(bytes, 4, message.destNode);
  Put16(bytes, 6, message.origNet);
  Put16(bytes, 8, message.destNet);
  Put16(bytes, 10, message.attributes);
  Put16(bytes, 12, message.cost);
  // The date field is always 20 bytes: filled with NULs when shorter.
  std::string date = Field(message.dateTime, kFtnDateTimeLength);
  // The date was cut to 19 characters, so growing it to 20 leaves at least one NUL at its end.
  date.resize(kFtnDateTimeLength + 1, '\0');
  bytes += date;
  // The order to, from, subject, text is the one ReadFtnPacket expects; the NULs are all that part
  // them. The widths are the reader's limits too, so what is written here is not refused there as
  // over-long.
  PutString(bytes, message.to, kFtnNameLength);
  PutString(bytes, message.from, kFtnNameLength);
  PutString(bytes, message.subject, kFtnSubjectLength);
  PutString(bytes, message.text, kFtnMaxTextLength);
  return bytes;
}

std::string WriteFtnPacket(const FtnPacket& packet) {
  std::string bytes = EncodeFtnPacketHeader(packet.header);
  for (const FtnPackedMessage& message : packet.messages) bytes += EncodeFtnPackedMessage(message);
  // The two zero bytes stand where the next message's type would, and the reader stops on that
  // type 0.
  bytes += kFtnPacketEnd;
  return bytes;
}

FtnPacketReadResult ReadFtnPacket(std::string_view bytes) {
  FtnPacketReadResult result;
  // Clears the messages but leaves a header that was already read, so a caller can still see whom
  // a damaged packet names.
  const auto fail = [&result](std::string why) {
    result.packet.messages.clear();
    result.error = std::move(why);
    return std::move(result);
  };
  // Tested here although ReadFtnPacketHeader tests it too: after this, an empty result from it can
  // only mean another type.
  if (bytes.size() < kFtnPacketHeaderLength) return fail("truncated: shorter than a packet header");
  const std::optional<FtnPacketHeader> header = ReadFtnPacketHeader(bytes);
  if (!header) return fail("not a type 2 packet");
  result.packet.header = *header;
  std::size_t at = kFtnPacketHeaderLength;
  for (;;) {
    const std::string where = "message " + std::to_string(result.packet.messages.size() + 1) + ": ";
    // `at` never passes bytes.size(), so the subtraction cannot wrap below zero. Running out of
    // bytes here means the end mark is missing, even when each message was whole.
    if (bytes.size() - at < 2) return fail("truncated: no end of packet");
    const std::uint16_t type = Get16(bytes, at);
    if (type == 0) break;
    if (type != kPacketType) return fail(where + "damaged (type " + std::to_string(type) + ")");
    // 14 bytes of numbers and 20 of date, 34 in all, must be there before the fixed offsets are
    // read.
    if (bytes.size() - at < 14 + kFtnDateTimeLength + 1) return fail(where + "truncated");
    FtnPackedMessage message;
    message.origNode = Get16(bytes, at + 2);
    message.destNode = Get16(bytes, at + 4);
    message.origNet = Get16(bytes, at + 6);
    message.destNet = Get16(bytes, at + 8);
    message.attributes = Get16(bytes, at + 10);
    message.cost = Get16(bytes, at + 12);
    at += 14;
    // Some programs leave the date's 20 bytes without a NUL; it is a fixed field.
    const std::string_view date = bytes.substr(at, kFtnDateTimeLength + 1);
    // Without a NUL, find gives npos and min keeps all 20 bytes; with one, the date ends before
    // it.
    message.dateTime.assign(date.substr(0, std::min(date.find('\0'), kFtnDateTimeLength + 1)));
    at += kFtnDateTimeLength + 1;
    const auto field = [&](std::size_t width, std::string& value, const char* name) {
      if (GetString(bytes, at, width, value)) return true;
      // No NUL in all the bytes left means the packet was cut; a NUL that comes too late means the
      // field is longer than its width.
      const bool cut = bytes.find('\0', at) == std::string_view::npos;
      result.error = where + (cut ? "truncated in its " : "damaged: over-long ") + name;
      return false;
    };
    // || stops at the first field that fails, so `at` stays there and the error names that field.
    if (!field(kFtnNameLength, message.to, "addressee") || !field(kFtnNameLength, message.from, "sender") ||
        !field(kFtnSubjectLength, message.subject, "subject") || !field(kFtnMaxTextLength, message.text, "text")) {
      return fail(result.error);
    }
    result.packet.messages.push_back(std::move(message));
  }
  return result;
}

bool FtnPasswordsMatch(std::string_view a, std::string_view b) {
  // With both ends given, std::equal also compares the lengths: "Secret" does not match "Secret1".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

std::optional<FtnDateTime> ParseFtnDateTime(std::string_view text) {
  // "DD Mon YY  HH:MM:SS", or "Www DD Mon YY HH:MM" (SEAdog).
  char weekday[4] = {}, month[4] = {};
  FtnDateTime when;
  int year = 0;
  // sscanf needs a NUL at the end, which a string_view does not promise.
  const std::string copy(text.substr(0, 40));
  // All six values must convert. "%3s" stores up to three characters and a NUL, which fills the
  // four-character arrays, and a space in the format matches any run of blanks. "Mon 4 Jan 99
  // 23:05" fails at once, as "Mon" is no number, and goes on to the second form.
  bool parsed = std::sscanf(copy.c_str(), "%2d %3s %2d %2d:%2d:%2d", &when.day, month, &year, &when.hour,
                            &when.minute, &when.second) == 6;
  if (!parsed) {
    when.second = 0;
    parsed = std::sscanf(copy.c_str(), "%3s %2d %3s %2d %2d:%2d", weekday, &when.day, month, &year, &when.hour,
                         &when.minute) == 6;
  }
  if (!parsed) return std::nullopt;
  // Exactly three characters are compared, without regard to case, so "Ja" matches no month.
  const auto found = std::find_if(kMonths.begin(), kMonths.end(), [&month](const char* name) {
    return std::equal(month, month + 3, name, name + 3,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
  });
  if (found == kMonths.end()) return std::nullopt;
  // January is 1 here, while FtnPacketHeader counts its months from 0.
  when.month = static_cast<int>(found - kMonths.begin()) + 1;
  // 27 gives 2027 and 99 gives 1999. "%2d" also accepts "-5", which is why the check below refuses
  // a negative year.
  when.year = year < 80 ? 2000 + year : 1900 + year;
  if (year < 0 || when.day < 1 || when.day > 31 || when.hour < 0 || when.hour > 23 || when.minute < 0 ||
      when.minute > 59 || when.second < 0 || when.second > 59) {
    return std::nullopt;
  }
  return when;
}

std::string FormatFtnDateTime(const FtnDateTime& when) {
  char text[32];
  // Keeps the index into kMonths within 0-11 whatever the caller passes.
  const int month = std::clamp(when.month, 1, 12);
  // The clamps hold each number to two digits, so the text comes to 19 characters, just what a
  // packed message's date field holds. 1999 % 100 gives 99; adding 100 before the second % keeps a
  // negative year from printing a sign.
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", std::clamp(when.day, 0, 99), kMonths[month - 1],
                ((when.year % 100) + 100) % 100, std::clamp(when.hour, 0, 99), std::clamp(when.minute, 0, 99),
                std::clamp(when.second, 0, 99));
  return text;
}

}  // namespace formats

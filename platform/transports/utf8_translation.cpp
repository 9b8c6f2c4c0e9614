/*
 * Converts a call's bytes between code page 437 and UTF-8. ToCaller maps each byte by itself and
 * keeps no state. FromCaller assembles sequences in pending_, need_ and length_, which last
 * between calls, so one object must serve a single caller's stream in order. Finish judges each
 * completed sequence.
 */
#include "platform/transports/utf8_translation.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/core/cp437.h"

namespace platform {

std::string Utf8Translation::ToCaller(std::string_view boardBytes) {
  std::string out;
  out.reserve(boardBytes.size() * 2);
  for (char c : boardBytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += GlyphUtf8(byte);
    }
  }
  return out;
}

// The bytes C3 A9 arrive here as 0xE9, which is é and becomes 0x82. C0 A9 gives 0x29 with length_
// 2, and only that length shows it to be overlong.
void Utf8Translation::Finish(std::string& out) {
  const char32_t ch = pending_;
  need_ = 0;
  // Overlong forms and surrogates are malformed, not characters.
  const bool overlong = (length_ == 2 && ch < 0x80) || (length_ == 3 && ch < 0x800) ||
                        (length_ == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    out += '?';
    return;
  }
  const std::optional<unsigned char> byte = UnicodeToCp437(ch);
  // Real ASCII passes through FromCaller without coming here, so a result below 0x80 can only be
  // the glyph of a low byte and is turned away.
  out += byte && *byte >= 0x80 ? static_cast<char>(*byte) : '?';
}

std::string Utf8Translation::FromCaller(std::string_view callerBytes) {
  std::string out;
  out.reserve(callerBytes.size());
  for (char c : callerBytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (need_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        pending_ = (pending_ << 6) | (byte & 0x3F);
        if (--need_ == 0) Finish(out);
        continue;
      }
      // Cut short: the broken character is one '?', this byte starts afresh.
      out += '?';
      need_ = 0;
    }
    if (byte < 0x80) {
      out += c;
    } else if ((byte & 0xE0) == 0xC0) {
      // The mask strips the length marker from the lead byte, leaving the character's top bits.
      pending_ = byte & 0x1F;
      length_ = 2;
      need_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      pending_ = byte & 0x0F;
      length_ = 3;
      need_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      pending_ = byte & 0x07;
      length_ = 4;
      need_ = 3;
    } else {
      out += '?';  // a stray continuation byte or an invalid lead byte
    }
  }
  return out;
}

bool TerminalSpeaksUtf8(std::string_view terminalType) {
  std::string type(terminalType);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type.find("utf") != std::string::npos) return true;
  static constexpr std::array<std::string_view, 13> kUnicodeFamilies = {
      "xterm", "screen", "tmux", "rxvt", "linux", "putty", "alacritty",
      "kitty", "foot", "konsole", "gnome", "vte", "wezterm"};
  // Families match only at the start, so "screen.xterm-256color" passes by "screen", while
  // "pcansi" and an empty type match nothing.
  return std::any_of(kUnicodeFamilies.begin(), kUnicodeFamilies.end(),
                     [&type](std::string_view family) { return type.starts_with(family); });
}

}  // namespace platform

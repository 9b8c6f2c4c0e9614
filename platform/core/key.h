// One key taken from the caller's line or the console keyboard: none, a
// byte typed, or a console function key with its PC scan code (which types
// nothing; a caller can send no such key).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Key {
 public:
  constexpr Key() = default;  // no key
  static constexpr Key Typed(char byte) { return Key(Kind::kTyped, byte); }
  static constexpr Key Function(char scanCode) { return Key(Kind::kFunction, scanCode); }

  // Any key at all, a function key too.
  constexpr bool Any() const { return kind_ != Kind::kNone; }
  constexpr bool IsFunction() const { return kind_ == Kind::kFunction; }
  // This byte typed.
  constexpr bool Is(char byte) const { return kind_ == Kind::kTyped && code_ == byte; }
  // This letter typed in either case (any other byte: as Is).
  constexpr bool IsEitherCase(char letter) const { return Is(Lower(letter)) || Is(Upper(letter)); }
  // The key as a one-key answer holds it: "" for none, the byte typed, or
  // 0 and the scan code for a function key.
  std::string Bytes() const {
    if (kind_ == Kind::kNone) return {};
    if (kind_ == Kind::kTyped) return std::string(1, code_);
    return std::string{'\0', code_};
  }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  enum class Kind : std::uint8_t { kNone, kTyped, kFunction };
  constexpr Key(Kind kind, char code) : kind_(kind), code_(code) {}
  static constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
  static constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  Kind kind_ = Kind::kNone;
  char code_ = '\0';
};

}  // namespace platform

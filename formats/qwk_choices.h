// KORVOQWK.DAT: each caller's offline mail, kept beside the user file (whose
// layout stays as it is): the serial his next packet starts at, and the
// conferences it carries. A text file, one line a caller, CR LF:
//
//   <user record number> <mark> [<conference> ...]
//
// e.g. "12 4051 1 3": user record 12, next packet from serial 4051,
// conferences 1 and 3 (private mail addressed to him always comes along).
// A caller without a line has never taken a packet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

inline constexpr std::string_view kQwkChoicesFile = "KORVOQWK.DAT";

struct QwkChoice {
  int userRecord = 0;
  std::uint32_t mark = 0;
  std::vector<int> conferences;  // ascending, each once
};

struct QwkChoices {
  std::vector<QwkChoice> callers;  // ascending by user record

  const QwkChoice* Find(int userRecord) const;
  // Replaces the caller's line, or adds it in its place.
  void Put(QwkChoice choice);
};

// Lines that are not such a line are reported (by number) and skipped.
QwkChoices ParseQwkChoices(std::string_view text, std::vector<int>* problems = nullptr);
std::string SerializeQwkChoices(const QwkChoices& choices);

}  // namespace formats

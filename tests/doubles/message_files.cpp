/*
 * Works on strings alone: one function makes the header bytes a test expects after deletions, the
 * other picks message numbers out of recorded output.
 */
#include "tests/doubles/message_files.h"

#include <regex>

#include "formats/message_header.h"

namespace doubles {

std::string Marked(const std::string& headerFile, std::initializer_list<int> slots) {
  std::string marked = headerFile;
  for (int slot : slots) {
    // Slots count from 1 and the records lie end to end, so slot 3 starts two record lengths in.
    const std::size_t at = static_cast<std::size_t>(slot - 1) * formats::kMessageHeaderLength;
    formats::MessageHeader header = formats::DecodeMessageHeader(marked.substr(at, formats::kMessageHeaderLength));
    header.conference = -1;
    marked.replace(at, formats::kMessageHeaderLength, formats::EncodeMessageHeader(header));
  }
  return marked;
}

std::vector<int> ShownNumbers(const std::string& text, const std::string& label) {
  std::vector<int> numbers;
  // The number text form: a space for the sign, then the digits.
  const std::regex shown("\r" + label + " ?([0-9]+)\r");
  // With the label "Msg Number :", the line "\rMsg Number : 12\r" yields 12.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), shown); it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stoi((*it)[1]));
  }
  return numbers;
}

}  // namespace doubles

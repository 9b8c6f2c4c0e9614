// The text screens (menus, welcome, bulletins) as the board shows them, and
// the one-line form of typed texts written into shown files.
#include "formats/text_lines.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  std::size_t shown = 0;
  for (const std::string& line : formats::SplitScreenLines(bytes)) {
    fuzz::Require(line.size() <= formats::kMaxScreenLine, "a screen line holds at most 255 bytes");
    fuzz::Require(line.find(formats::kEndOfFileByte) == std::string::npos, "Ctrl-Z ends the screen");
    shown += line.size();
  }
  fuzz::Require(shown <= size, "no line is made of bytes the file does not hold");

  const std::string one = formats::AsOneLine(bytes);
  fuzz::Require(one.size() == size, "the one-line form keeps the length");
  fuzz::Require(one.find_first_of(std::string_view("\r\n\x1A", 3)) == std::string::npos,
                "the one-line form holds no line end and no Ctrl-Z");
  return 0;
}

// FILESDIR.TXT: listed to callers, appended to by uploads, rewritten by the editor.
#include "formats/file_directory.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  const std::vector<std::string> lines = formats::ParseFileDirectory(bytes);
  fuzz::Require(formats::ParseFileDirectory(formats::SerializeFileDirectory(lines)) == lines,
                "a written directory reads back line for line");

  // Whatever a caller types as an upload's description stays one line.
  const std::vector<std::string> upload = formats::ParseFileDirectory(formats::UploadLine(bytes));
  fuzz::Require(upload.size() == 1 && !upload[0].empty() && upload[0][0] == '*',
                "an upload adds exactly one line, starting with *");
  return 0;
}

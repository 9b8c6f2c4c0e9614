// KORVOEND.DAT: read at every start to decide whether the base is checked.
#include "formats/clean_end.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::optional<std::vector<formats::FileStamp>> files = formats::ParseCleanEnd(fuzz::Bytes(data, size));
  if (!files) return 0;
  fuzz::Require(!files->empty(), "a stamp read names at least one file");
  fuzz::Require(formats::ParseCleanEnd(formats::SerializeCleanEnd(*files)) == files,
                "a written stamp reads back the same");
  return 0;
}

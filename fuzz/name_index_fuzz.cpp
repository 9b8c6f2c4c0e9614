// KORVOUSR.REF: read at every logon, rewritten whole by the sort.
#include "formats/name_index.h"
#include "fuzz/fuzz_check.h"

// What the first parse made of the bytes is the reference for the second.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::vector<formats::NameIndexEntry> entries = formats::ParseNameIndex(fuzz::Bytes(data, size));
  const std::vector<formats::NameIndexEntry> back = formats::ParseNameIndex(formats::SerializeNameIndex(entries));
  // Equal sizes are needed before the loop indexes back by positions in entries.
  fuzz::Require(back.size() == entries.size(), "a written index keeps every entry");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    fuzz::Require(back[i].record == entries[i].record, "a written index keeps the record numbers");
    // An unstorable name excuses only the name; its record number has already been compared.
    if (fuzz::AllStorable(entries[i].name)) {
      fuzz::Require(back[i].name == entries[i].name, "a written index keeps the names");
    }
  }
  return 0;
}

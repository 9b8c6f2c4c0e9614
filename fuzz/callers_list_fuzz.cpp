// KORVOLOG.DAT: the last entry is read at every start, the whole list by "L".
#include "formats/caller_text.h"
#include "formats/callers_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::vector<formats::CallerEntry> entries = formats::ParseCallersList(fuzz::Bytes(data, size));
  std::string written;
  for (const formats::CallerEntry& entry : entries) written += formats::SerializeCallerEntry(entry);
  const std::vector<formats::CallerEntry> back = formats::ParseCallersList(written);
  fuzz::Require(back.size() == entries.size(), "a written list keeps every entry");
  for (char c : written) {
    fuzz::Require(formats::IsPrintable(static_cast<unsigned char>(c)) || c == '\r' || c == '\n',
                  "a written list carries no control byte but its line ends");
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // What the board can write is its log text: an entry read with control
    // bytes is written without them, and every entry reads back as written.
    const formats::CallerEntry a{formats::LogText(entries[i].name), formats::LogText(entries[i].logon),
                                 formats::LogText(entries[i].logoff)};
    if (!fuzz::AllStorable(a.name, a.logon, a.logoff)) continue;
    fuzz::Require(back[i].name == a.name && back[i].logon == a.logon && back[i].logoff == a.logoff,
                  "a written entry reads back as its log text");
  }
  return 0;
}

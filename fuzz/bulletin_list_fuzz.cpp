// KORVOBUL.DAT: read by the bulletin department, rewritten whole by its maintenance.
#include "formats/bulletin_list.h"
#include "fuzz/fuzz_check.h"

// The result of the first parse, not the raw input, is the reference: it is written, parsed again
// and compared.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::vector<formats::Bulletin> bulletins = formats::ParseBulletinList(fuzz::Bytes(data, size));
  const std::vector<formats::Bulletin> back = formats::ParseBulletinList(formats::SerializeBulletinList(bulletins));
  // The loop below indexes back by positions in bulletins, so the sizes must agree first.
  fuzz::Require(back.size() == bulletins.size(), "a written list keeps every bulletin");
  for (std::size_t i = 0; i < bulletins.size(); ++i) {
    const formats::Bulletin& a = bulletins[i];
    fuzz::Require(back[i].level == a.level, "a written bulletin keeps its level");
    // The level is checked before this skip and must survive regardless; one unstorable text
    // excuses all three.
    if (!fuzz::AllStorable(a.title, a.file, a.date)) continue;
    fuzz::Require(back[i].title == a.title && back[i].file == a.file && back[i].date == a.date,
                  "a written bulletin reads back the same");
  }
  return 0;
}

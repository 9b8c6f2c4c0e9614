// KORVOCON.DAT, read for as many conferences as the first byte says.
#include "formats/conference_list.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  // The count is taken from data[0], so an empty input has to leave here.
  if (size == 0) return 0;
  // The byte is unsigned, so the count runs from 0 to 255 and is never negative.
  const int count = data[0];
  const std::vector<formats::Conference> conferences =
      formats::ParseConferenceList(fuzz::Bytes(data + 1, size - 1), count);
  fuzz::Require(static_cast<int>(conferences.size()) <= count, "no more conferences than asked for");
  // The first read gave at most count conferences, so the same limit leaves room for every one
  // written.
  const std::vector<formats::Conference> back =
      formats::ParseConferenceList(formats::SerializeConferenceList(conferences), count);
  fuzz::Require(back.size() == conferences.size(), "a written list keeps every conference");
  for (std::size_t i = 0; i < conferences.size(); ++i) {
    fuzz::Require(back[i].level == conferences[i].level, "a written list keeps the levels");
    // An unstorable name excuses only the name; the level above is required of every conference.
    if (fuzz::AllStorable(conferences[i].name)) {
      fuzz::Require(back[i].name == conferences[i].name, "a written list keeps the names");
    }
  }
  return 0;
}

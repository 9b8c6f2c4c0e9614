// KORVOSER.DAT: read at every start that finds a renumbering unfinished.
#include "formats/serial_renumbering.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  const std::optional<formats::SerialRenumbering> plan = formats::ParseSerialRenumbering(fuzz::Bytes(data, size));
  if (!plan) return 0;
  // Both sides are optionals, so a second parse that gives nothing fails here just as different
  // contents do.
  fuzz::Require(formats::ParseSerialRenumbering(formats::SerializeSerialRenumbering(*plan)) == plan,
                "a written plan reads back the same");
  for (const std::int16_t mark : plan->OldMarks()) {
    const std::int16_t moved = plan->NewMark(mark);
    // The upper bound includes Next() itself: with Next() at 5, marks 1 to 5 pass and 0 stops the
    // run.
    fuzz::Require(moved >= 1 && moved <= plan->Next(), "every mark moves to a serial of the plan or above them");
  }
  return 0;
}

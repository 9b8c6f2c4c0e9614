// KORVOCFG.DAT as the board and bbscheck read it, whatever it holds; what
// the board writes back reads back the same.
#include "formats/board_config.h"
#include "fuzz/fuzz_check.h"

namespace {

template <typename Count>
bool Same(const formats::BoardConfigOf<Count>& a, const formats::BoardConfigOf<Count>& b) {
  return a.NCONF == b.NCONF && a.MAXLINES == b.MAXLINES && a.MAXMSGS == b.MAXMSGS &&
         a.NEWSEC == b.NEWSEC && a.MAXUSERS == b.MAXUSERS && a.MAXTIME == b.MAXTIME &&
         a.DLDIR == b.DLDIR && a.ULDIR == b.ULDIR && a.DATADIR == b.DATADIR && a.ANSIDIR == b.ANSIDIR &&
         a.NEXTMSG == b.NEXTMSG && a.CNUM == b.CNUM;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  int lines = -1;
  const formats::BoardConfig config = formats::ParseBoardConfig(fuzz::Bytes(data, size), &lines);
  fuzz::Require(lines >= 0 && lines <= formats::kBoardConfigLines, "the count of lines read");

  const std::string written = formats::SerializeBoardConfig(config);
  int again = -1;
  const formats::BoardConfig back = formats::ParseBoardConfig(written, &again);
  fuzz::Require(again == formats::kBoardConfigLines, "a written configuration has its twelve lines");
  if (fuzz::AllStorable(config.DLDIR, config.ULDIR, config.DATADIR, config.ANSIDIR)) {
    fuzz::Require(Same(config, back), "a written configuration reads back the same");
  }
  fuzz::Require(Same(back, formats::ParseBoardConfig(formats::SerializeBoardConfig(back))),
                "writing a configuration read back changes nothing more");

  const formats::BoardSettings settings = formats::ParseBoardSettings(fuzz::Bytes(data, size));
  const formats::BoardSettings settingsBack = formats::ParseBoardSettings(formats::SerializeBoardConfig(settings));
  if (fuzz::AllStorable(settings.DLDIR, settings.ULDIR, settings.DATADIR, settings.ANSIDIR)) {
    fuzz::Require(Same(settings, settingsBack), "the settings the board writes read back the same");
  }
  return 0;
}

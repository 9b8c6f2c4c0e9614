/*
 * Converts KORVOCFG.DAT between its text lines and a BoardConfig. The items carry no names, only
 * positions, so the parser and the serializer must list the fields in the same order.
 * CountingReader counts items as they are taken.
 */
#include "formats/board_config.h"

#include "formats/items.h"

namespace formats {

namespace {

// Counts the items actually present, so that a short file can be told.
class CountingReader {
 public:
  explicit CountingReader(std::string_view bytes) : reader_(bytes) {}
  void Text(std::string& target) {
    // At the end of the data the target keeps its default and the count stands still, so a
    // two-line file ends with a count of 2.
    if (reader_.AtEnd()) return;
    target = reader_.ReadText();
    ++found_;
  }
  void Number(double& target) {
    if (reader_.AtEnd()) return;
    // Counts the line even when it holds no number: a damaged line is present, not missing.
    target = reader_.ReadNumber();
    ++found_;
  }
  int Found() const { return found_; }

 private:
  ItemReader reader_;
  int found_ = 0;
};

}  // namespace

BoardConfig ParseBoardConfig(std::string_view bytes, int* linesRead) {
  BoardConfig config;
  CountingReader in(bytes);
  in.Number(config.NCONF);
  in.Number(config.MAXLINES);
  in.Number(config.MAXMSGS);
  in.Number(config.NEWSEC);
  in.Number(config.MAXUSERS);
  in.Number(config.MAXTIME);
  in.Text(config.DLDIR);
  in.Text(config.ULDIR);
  in.Text(config.DATADIR);
  in.Text(config.ANSIDIR);
  in.Number(config.NEXTMSG);
  in.Number(config.CNUM);
  if (linesRead) *linesRead = in.Found();
  return config;
}

std::string SerializeBoardConfig(const BoardConfig& config) {
  return NumberLine(config.NCONF) + NumberLine(config.MAXLINES) + NumberLine(config.MAXMSGS) +
         NumberLine(config.NEWSEC) + NumberLine(config.MAXUSERS) + NumberLine(config.MAXTIME) +
         TextLine(config.DLDIR) + TextLine(config.ULDIR) + TextLine(config.DATADIR) +
         TextLine(config.ANSIDIR) + NumberLine(config.NEXTMSG) + NumberLine(config.CNUM);
}

}  // namespace formats

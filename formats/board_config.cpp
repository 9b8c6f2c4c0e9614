/*
 * Turns the bytes of the board configuration into a struct and back. One template reads both
 * forms: with double the counts keep their fractions, with 32-bit integers they are rounded and
 * clamped. Reading and writing rely on the same fixed order of items, and the number of items met
 * tells a short file from a full one.
 */
#include "formats/board_config.h"

#include <cmath>
#include <limits>

#include "formats/items.h"

namespace formats {

namespace {

std::int32_t WholeNumber(double value) {
  using Limits = std::numeric_limits<std::int32_t>;
  // NaN would pass both range tests below, and casting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // Clamping must precede the cast, which is undefined outside the 32-bit range. 2.5 rounds to 3,
  // -2.5 to -3, and 3e9 ends as 2147483647.
  if (rounded > Limits::max()) return Limits::max();
  if (rounded < Limits::min()) return Limits::min();
  return static_cast<std::int32_t>(rounded);
}

// Counts the items actually present, so that a short file can be told.
class CountingReader {
 public:
  explicit CountingReader(std::string_view bytes) : reader_(bytes) {}
  void Text(std::string& target) {
    // Past the end the target keeps the value it had and the count stands still.
    if (reader_.AtEnd()) return;
    target = reader_.ReadText();
    ++found_;
  }
  void Number(double& target) {
    if (reader_.AtEnd()) return;
    target = reader_.ReadNumber();
    ++found_;
  }
  void Number(std::int32_t& target) {
    if (reader_.AtEnd()) return;
    target = WholeNumber(reader_.ReadNumber());
    ++found_;
  }
  int Found() const { return found_; }

 private:
  ItemReader reader_;
  int found_ = 0;
};

template <typename Count>
BoardConfigOf<Count> Parse(std::string_view bytes, int* linesRead) {
  BoardConfigOf<Count> config;
  CountingReader in(bytes);
  // This order is the file's layout; a change here must be made in Serialize and kBoardLineNames
  // too. A file that ends after MAXUSERS counts 5 and leaves the later fields untouched.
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

template <typename Count>
std::string Serialize(const BoardConfigOf<Count>& config) {
  return NumberLine(config.NCONF) + NumberLine(config.MAXLINES) + NumberLine(config.MAXMSGS) +
         NumberLine(config.NEWSEC) + NumberLine(config.MAXUSERS) + NumberLine(config.MAXTIME) +
         TextLine(config.DLDIR) + TextLine(config.ULDIR) + TextLine(config.DATADIR) +
         TextLine(config.ANSIDIR) + NumberLine(config.NEXTMSG) + NumberLine(config.CNUM);
}

}  // namespace

BoardConfig ParseBoardConfig(std::string_view bytes, int* linesRead) { return Parse<double>(bytes, linesRead); }

BoardSettings ParseBoardSettings(std::string_view bytes) { return Parse<std::int32_t>(bytes, nullptr); }

std::string SerializeBoardConfig(const BoardConfig& config) { return Serialize(config); }

std::string SerializeBoardConfig(const BoardSettings& settings) { return Serialize(settings); }

}  // namespace formats

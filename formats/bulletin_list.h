// KORVOBUL.DAT: four lines per bulletin (title, file, date, level).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace formats {

struct Bulletin {
  std::string title;
  std::string file;
  std::string date;
  double level = 0;
};

// Whole records only: a last record of fewer than four lines is dropped,
// so an empty or cut list gives no (further) bulletin.
std::vector<Bulletin> ParseBulletinList(std::string_view bytes);
std::string SerializeBulletin(const Bulletin& bulletin);
std::string SerializeBulletinList(const std::vector<Bulletin>& bulletins);

// The record setup writes: "MASTER BULLETIN", "MAST.BUL", "10-28-89", 1000.
Bulletin MasterBulletin();

}  // namespace formats

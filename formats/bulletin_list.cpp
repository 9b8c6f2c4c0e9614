/*
 * Reads and writes the bulletin list as a plain run of four-line records with no count or
 * separator. Serializing and parsing must therefore keep the same field order, since one line too
 * few would shift every later record.
 */
#include "formats/bulletin_list.h"

#include "formats/items.h"

namespace formats {

std::vector<Bulletin> ParseBulletinList(std::string_view bytes) {
  std::vector<Bulletin> bulletins;
  ItemReader in(bytes);
  // Ends only through the returns inside, which leave out the record being filled.
  while (true) {
    Bulletin bulletin;
    for (std::string* line : {&bulletin.title, &bulletin.file, &bulletin.date}) {
      if (in.AtEnd()) return bulletins;  // a record cut short is dropped
      *line = in.ReadText();
    }
    // A title, file and date without a level are still an incomplete record.
    if (in.AtEnd()) return bulletins;
    bulletin.level = in.ReadNumber();
    bulletins.push_back(std::move(bulletin));
  }
}

std::string SerializeBulletin(const Bulletin& bulletin) {
  return TextLine(bulletin.title) + TextLine(bulletin.file) + TextLine(bulletin.date) +
         NumberLine(bulletin.level);
}

std::string SerializeBulletinList(const std::vector<Bulletin>& bulletins) {
  std::string bytes;
  for (const Bulletin& bulletin : bulletins) bytes += SerializeBulletin(bulletin);
  return bytes;
}

Bulletin MasterBulletin() { return Bulletin{"MASTER BULLETIN", "MAST.BUL", "10-28-89", 1000}; }

}  // namespace formats

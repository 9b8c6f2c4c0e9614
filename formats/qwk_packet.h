// A whole QWK packet's files, ready for the zip: CONTROL.DAT, MESSAGES.DAT,
// an NNN.NDX for each conference that has messages, PERSONAL.NDX for those
// addressed to the caller, DOOR.ID, TOREADER.EXT and the board's screens.
#pragma once

#include <string>
#include <vector>

#include "formats/qwk_control.h"
#include "formats/qwk_messages.h"
#include "formats/zip_archive.h"

namespace formats {

struct QwkPacketContent {
  QwkControl control;  // its messageCount is set from `messages`
  QwkDoorId door;
  std::vector<QwkAreaFlags> areas;  // for TOREADER.EXT, a line each
  std::string producer;             // the first block of MESSAGES.DAT
  std::vector<QwkMessage> messages; // in the order they go into the packet
  // The screens under the names the control file gives them; a name
  // without a screen is left out of the packet.
  std::string welcome;
  std::string news;
  std::string goodbye;
};

// The files in the order readers expect none in particular; names as the
// QWK standard gives them. A message is the caller's (PERSONAL.NDX) when
// its addressee is the control file's user name, compared without regard
// to case or trailing spaces.
std::vector<ZipEntry> QwkPacketFiles(const QwkPacketContent& content);

}  // namespace formats

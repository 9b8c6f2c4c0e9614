/*
 * Turns one packet's content into a list of named files. A single pass over the messages writes
 * each one and files its record number at once, under its conference and, when it is addressed to
 * the caller, in the personal index as well. The indexes thus follow message order and agree with
 * MESSAGES.DAT.
 */
#include "formats/qwk_packet.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "formats/qwk_index.h"

namespace formats {

namespace {

std::string Folded(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string folded(name);
  // toupper needs a value in unsigned char range; a negative char would be undefined behaviour.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

}  // namespace

std::vector<ZipEntry> QwkPacketFiles(const QwkPacketContent& content) {
  QwkMessagesWriter messages(content.producer);
  // Ordered by conference number, so the index files are listed in rising order. A conference
  // without messages gets no key and so no file.
  std::map<std::uint16_t, std::string> indexes;
  std::string personal;
  const std::string caller = Folded(content.control.userName);
  for (const QwkMessage& message : content.messages) {
    const std::uint32_t record = messages.Add(message);
    const std::string entry = EncodeQwkIndexRecord(record, message.conference);
    indexes[message.conference] += entry;
    if (Folded(message.to) == caller) personal += entry;
  }
  // A copy, because the content is const and the count has to be set before the file is written.
  // The screens below refer to its names, so it must outlive them.
  QwkControl control = content.control;
  control.messageCount = static_cast<std::uint32_t>(content.messages.size());

  std::vector<ZipEntry> files;
  files.push_back({std::string(kQwkControlFile), WriteQwkControl(control)});
  files.push_back({std::string(kQwkMessagesFile), messages.bytes()});
  for (auto& [conference, bytes] : indexes) files.push_back({QwkIndexName(conference), std::move(bytes)});
  if (!personal.empty()) files.push_back({std::string(kQwkPersonalIndex), std::move(personal)});
  files.push_back({std::string(kQwkDoorIdFile), WriteQwkDoorId(content.door)});
  files.push_back({std::string(kQwkToReaderFile), WriteQwkToReader(content.areas)});
  const struct {
    const std::string& name;
    const std::string& text;
  } screens[] = {{control.welcomeFile, content.welcome}, {control.newsFile, content.news},
                 {control.goodbyeFile, content.goodbye}};
  for (const auto& screen : screens) {
    // A screen is added only if it has a name and text and no file of that name is in the list
    // yet, so it cannot double a file added earlier.
    if (!screen.name.empty() && !screen.text.empty() && !FindZipEntry(files, screen.name)) {
      files.push_back({screen.name, screen.text});
    }
  }
  return files;
}

}  // namespace formats

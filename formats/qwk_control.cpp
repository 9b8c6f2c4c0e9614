/*
 * Writes the text files that go down with a packet and reads the area changes that come back up.
 * The writers build their text line by line through one helper, so every line ends in CR LF, and
 * they put the values in as given, without looking for line breaks in them. The reader goes
 * through its text once and keeps the changes in file order.
 */
#include "formats/qwk_control.h"

#include <charconv>

#include "formats/ascii_case.h"
#include "formats/text_lines.h"

namespace formats {

namespace {

constexpr std::string_view kEnd = "\r\n";

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kEnd;
}

}  // namespace

// A reader finds these values by line position, so an empty one still needs its line.
std::string WriteQwkControl(const QwkControl& control) {
  std::string out;
  Line(out, control.boardName);
  Line(out, control.place);
  Line(out, control.phone);
  Line(out, control.sysopName + ", Sysop");
  Line(out, "0," + control.bbsId);  // the mail door's registration number, none here
  Line(out, control.date + "," + control.time);
  Line(out, AsciiUpper(control.userName));
  Line(out, "");   // no menu file of a mail door
  Line(out, "0");
  Line(out, std::to_string(control.messageCount));
  // The cast comes before the subtraction to keep it signed; three conferences give 2.
  Line(out, std::to_string(static_cast<int>(control.conferences.size()) - 1));
  for (const QwkConference& conference : control.conferences) {
    Line(out, std::to_string(conference.number));
    Line(out, conference.name);
  }
  Line(out, control.welcomeFile);
  Line(out, control.newsFile);
  Line(out, control.goodbyeFile);
  return out;
}

std::string WriteQwkDoorId(const QwkDoorId& door) {
  std::string out;
  Line(out, "DOOR = " + door.door);
  Line(out, "VERSION = " + door.version);
  Line(out, "SYSTEM = " + door.system);
  Line(out, "CONTROLNAME = " + door.controlName);
  if (door.addDrop) {
    Line(out, "CONTROLTYPE = ADD");
    Line(out, "CONTROLTYPE = DROP");
  }
  Line(out, std::string("MIXEDCASE = ") + (door.mixedCase ? "YES" : "NO"));
  return out;
}

std::string WriteQwkToReader(const std::vector<QwkAreaFlags>& areas, std::string_view alias) {
  std::string out;
  for (const QwkAreaFlags& area : areas) {
    std::string flags;
    if (area.selected) flags += 'a';
    if (area.privateOnly) flags += 'P';
    if (area.publicOnly) flags += 'O';
    // Order is fixed by these tests: an echo area that is selected and forced gives "aFE".
    if (area.forced) flags += 'F';
    if (area.echo) flags += 'E';
    // Readers take the word after the number as the flags: never leave it empty.
    if (flags.empty()) flags = "-";
    Line(out, "AREA " + std::to_string(area.conference) + " " + flags);
  }
  if (!alias.empty()) Line(out, "ALIAS " + std::string(alias));
  return out;
}

std::vector<QwkAreaChange> ReadQwkToDoor(std::string_view text, std::vector<int>* problems) {
  std::vector<QwkAreaChange> changes;
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::string_view line = TakeLine(text);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // The keyword matches in either case, and other lines are passed over without a report.
    if (AsciiUpper(line.substr(0, 5)) != "AREA ") continue;
    line.remove_prefix(5);
    unsigned conference = 0;
    const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), conference);
    // What follows the number, with its space: "12 D" leaves " D". When no digits are found, rest
    // stays at the start and the substr is still valid.
    const std::string_view mode = line.substr(static_cast<std::size_t>(rest - line.data()));
    // The range is checked here because the cast to 16 bits further down would turn 70000 into
    // 4464.
    if (error != std::errc() || conference > 0xFFFF || mode.size() < 2 || mode[0] != ' ') {
      if (problems) problems->push_back(number);
      continue;
    }
    // D drops; a, g and p add (all messages, or those to the caller).
    const char kind = mode[1];
    // Unlike the keyword, the letter must match in case: "d" is reported as malformed. Whatever
    // follows the letter is not looked at.
    if (kind != 'D' && kind != 'a' && kind != 'g' && kind != 'p') {
      if (problems) problems->push_back(number);
      continue;
    }
    changes.push_back({static_cast<std::uint16_t>(conference), kind != 'D'});
  }
  return changes;
}

}  // namespace formats
